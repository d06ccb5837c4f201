// The choice of microphone, shown only where there is more than one to choose from.
#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QList>
#include <QWidget>

class QComboBox;
class QMediaDevices;

class TMicrophoneChoice : public QWidget {
    Q_OBJECT
public:
    explicit TMicrophoneChoice(QWidget* parent);

    // The input chosen; null for the desktop's default.
    QAudioDevice Chosen() const;
    QComboBox* Box() const { return box_; }

private:
    void fill();

    QComboBox* box_ = nullptr;
    QList<QByteArray> shown_; // the ids of the inputs the box offers, in its order
    QMediaDevices* devices_ = nullptr;
};
