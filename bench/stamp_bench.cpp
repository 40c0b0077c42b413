// What the file stamp's content hash costs on a large file: reading it in blocks as Open does (bounded,
// hashed) against plain reads of the same blocks, hashing a text of that size as Save does, and the look
// before a save over the file, with an equal stamp (no read) and with one that differs (read and hashed).
//
//     build/bin/qf_bench_stamp [FILE]     (default: a 100 MiB page written into a temporary folder)

#include "Timing.h"
#include "files/FileRead.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace qf;

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("page.html"));
    if (argc <= 1) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; out.size() < (qint64(100) << 20); ++i)
            out.write("<li><a href=\"entry-" + QByteArray::number(i) + ".html\">entry " + QByteArray::number(i) +
                      "</a> a line of a long list page</li>\n");
    }
    const QByteArray native = QFile::encodeName(path);
    const QByteArray text = files::readWholeFile(path);
    std::vector<double> plain, blocks, hash, equal, differs;
    for (int run = 0; run < 7; ++run) {
        plain.push_back(bench::timeMs([&] {
            const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            QByteArray buffer(1 << 20, Qt::Uninitialized);
            while (::read(fd, buffer.data(), size_t(buffer.size())) > 0) {
            }
            ::close(fd);
        }));
        files::FileStamp stamp;
        blocks.push_back(
            bench::timeMs([&] { stamp = files::readFileInBlocks(path, {}, [](QByteArrayView) {}).stamp; }));
        hash.push_back(bench::timeMs([&] {
            files::ContentHash h;
            h.add(text);
            h.add("\n");
            stamp.contentHash = stamp.contentHash.value_or(0) ^ h.value() ^ h.value();
        }));
        files::FileStamp settled = stamp;
        settled.takenAt = stamp.statusChangeTime + (qint64(60) << 30);  // long after the file's last change
        equal.push_back(bench::timeMs([&] { files::stillHolds(path, settled); }));
        files::FileStamp touched = stamp;
        touched.changeTime -= 1;
        differs.push_back(bench::timeMs([&] { files::stillHolds(path, touched); }));
    }
    std::printf("file: %s, %.1f MiB; medians of 7 runs, ms\n", native.constData(), double(text.size()) / (1 << 20));
    std::printf("open: plain 1 MiB reads %.1f, bounded and hashed reads %.1f (extra %.1f)\n", bench::median(plain),
                bench::median(blocks), bench::median(blocks) - bench::median(plain));
    std::printf("save: hash of the written text %.1f; look before overwriting: equal stamp %.3f, "
                "changed stamp (read and hash) %.1f\n",
                bench::median(hash), bench::median(equal), bench::median(differs));
    return 0;
}
