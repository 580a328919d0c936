// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include "PasteBox.h"

namespace {

bool IsRecording(const QByteArray& head) {
    return (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") || head.startsWith("RF64") ||
           head.startsWith("fLaC") || head.startsWith("OggS");
}

// Text as a decoder writes it holds no NUL and few other control characters; anything else is
// some other kind of file.
bool LooksBinary(const QByteArray& bytes) {
    if (bytes.contains('\0'))
        return true;
    const auto controls = std::count_if(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v';
    });
    return controls * 100 > bytes.size();
}

}  // namespace

OpenedFile OpenedFile::Read(const QString& path) {
    OpenedFile file;
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (info.isDir()) {
        file.message = QStringLiteral("%1 is a folder, not a file.").arg(name);
        return file;
    }
    // A pipe or a device would be read until its writer ends, if ever, with the window waiting.
    if (info.exists() && !info.isFile()) {
        file.message =
            QStringLiteral("%1 is a pipe or a device, not a log or a recording.").arg(name);
        return file;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        file.message = QStringLiteral("Cannot read %1: %2.").arg(name, source.errorString());
        return file;
    }
    const QByteArray head = source.peek(12);
    if (IsRecording(head)) {
        file.kind = Kind::Recording;
        return file;
    }
    // A device or pipe has no size: read one byte past the limit to know.
    const QByteArray bytes = source.read(MaxTextBytes + 1);
    if (source.error() != QFileDevice::NoError) {
        file.message = QStringLiteral("Cannot read %1: %2.").arg(name, source.errorString());
        return file;
    }
    if (bytes.size() > MaxTextBytes) {
        file.message = QStringLiteral("%1 is too large for a decoder's text log (more than %2 MB).")
                           .arg(name)
                           .arg(MaxTextBytes / (1024 * 1024));
        return file;
    }
    if (bytes.isEmpty()) {
        file.message = QStringLiteral("%1 is empty.").arg(name);
        return file;
    }
    if (LooksBinary(bytes)) {
        file.message = QStringLiteral(
                           "%1 is neither a text log nor a recording (WAV, FLAC or OGG) this "
                           "program reads.")
                           .arg(name);
        return file;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    file.text = utf8.decode(bytes);
    if (utf8.hasError())
        file.text = QString::fromLatin1(bytes);
    PasteBox::KeepReservedOut(file.text);
    file.kind = Kind::TextLog;
    return file;
}
