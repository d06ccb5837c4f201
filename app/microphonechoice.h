// The choice of microphone, shown only where there is more than one to choose from.
#pragma once

#include <QAudioDevice>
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
    QMediaDevices* devices_ = nullptr;
};
