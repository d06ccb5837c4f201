// One picture or sound of the game in the editor: its label, thumbnail, name and chooser.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

class TMediaSlot : public QFrame {
    Q_OBJECT
public:
    // A picture slot shows a thumbnail; a sound slot its name alone.
    TMediaSlot(const QString& label, bool picture, QWidget* parent = nullptr);

    // `name` as the file writes it, `path` the file it names (empty for none).
    virtual void Show(const QString& name, const QString& path);
    QString Name() const { return name_; }
    QString Path() const { return path_; }
    QToolButton* Chooser() const { return choose_; }

signals:
    void chooseAsked();
    void fileDropped(const QString& file);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool picture_;
    QString name_;
    QString path_;
    QLabel* thumbnail_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QToolButton* choose_ = nullptr;
};

// A small picture of the file at `path`, at most `side` pixels each way; null when it cannot be read.
QPixmap Thumbnail(const QString& path, int side);
