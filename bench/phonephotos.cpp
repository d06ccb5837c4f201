// Phone-sized photos drawn with gradients and shapes, so that decoding them is real work.
#include "phonephotos.h"

#include <filesystem>
#include <stdexcept>

#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace fs = std::filesystem;

std::vector<std::string> PhonePhotos(int count)
{
    const fs::path folder = fs::path(QUELVOR_BENCH_PHOTOS);
    fs::create_directories(folder);
    std::vector<std::string> made;
    QImage base;
    for (int i = 0; i < count && i < 100; ++i) {
        const fs::path path = folder / ("IMG_" + std::to_string(1000 + i) + ".JPG");
        if (!fs::exists(path)) {
            if (base.isNull()) {
                // Gradients and shapes, as a photo has detail: a flat picture would decode
                // unfairly fast. Drawn once; each photo then differs by a band of its own.
                base = QImage(4032, 3024, QImage::Format_RGB32);
                QPainter painter(&base);
                QLinearGradient gradient(0, 0, 4032, 3024);
                gradient.setColorAt(0, QColor(230, 160, 40));
                gradient.setColorAt(1, QColor(20, 60, 120));
                painter.fillRect(base.rect(), gradient);
                painter.setPen(Qt::NoPen);
                for (int k = 0; k < 400; ++k) {
                    painter.setBrush(QColor::fromHsv((k * 7) % 360, 150, 60 + (k * 31) % 190));
                    painter.drawEllipse((k * 977) % 4032, (k * 613) % 3024, 40 + k % 200, 30 + k % 170);
                }
            }
            QImage image = base;
            QPainter painter(&image);
            painter.fillRect(0, 30 * i, 4032, 30, QColor::fromHsv((i * 37) % 360, 200, 200));
            painter.end();
            QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
            writer.setQuality(92);
            if (!writer.write(image))
                throw std::runtime_error("could not write " + path.string());
        }
        made.push_back(path.string());
    }
    return made;
}
