// One picture or sound of the game in the editor: its label, thumbnail, name and chooser.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;
class TThumbnailCache;

class TMediaSlot : public QFrame {
    Q_OBJECT
public:
    // A picture slot shows a thumbnail from `thumbnails`; a sound slot (none) its name alone.
    TMediaSlot(const QString& label, TThumbnailCache* thumbnails, QWidget* parent = nullptr);

    // `name` as the file writes it, `path` the file it names (empty for none).
    virtual void Show(const QString& name, const QString& path);
    // What is wrong with the file shown, as `check` says it; empty when nothing is.
    void ShowState(const QString& state);
    QString State() const;
    QString Name() const { return name_; }
    QString Path() const { return path_; }
    QToolButton* Chooser() const { return choose_; }
    // While false, drops and the chooser are refused.
    void SetTakingFiles(bool taking);

signals:
    void chooseAsked();
    void fileDropped(const QString& file);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showThumbnail();

    TThumbnailCache* thumbnails_;
    QString name_;
    QString path_;
    bool takingFiles_ = true;
    QLabel* thumbnail_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* state_ = nullptr;
    QToolButton* choose_ = nullptr;
};
