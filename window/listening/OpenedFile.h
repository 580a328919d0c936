// SPDX-License-Identifier: GPL-3.0-or-later
//
// A file the operator opens (File -> Open, a drop, the command line): what kind it is, and for a
// decoder's text log its text. A recording is recognised by its first bytes (WAV, FLAC, OGG) and
// left to the recording decoder; anything else must be text: UTF-8, or Latin-1 where it is not
// valid UTF-8, with any line breaks. Whatever cannot be taken in carries a message for the
// operator instead.
#pragma once

#include <QString>

class OpenedFile {
  public:
    enum class Kind { TextLog, Recording, Refused };

    // Reads the file at `path`; a recording is only recognised, not read.
    static OpenedFile Read(const QString& path);

    Kind kind = Kind::Refused;
    QString text;     // a text log's text, ready for the paste box
    QString message;  // why a refused file was refused, naming it

    // The largest text log taken in: many days of a decoder's log.
    static constexpr qint64 MaxTextBytes = 8 * 1024 * 1024;
};
