// FontMatchRecord: fontconfig's answers to the font names a program asked for, kept in the
// user's cache folder ("quor/fontconfig-matches") with a stamp of everything an answer depends
// on: fontconfig's version, the environment variables it reads, and the state (kind, time of
// change, size, inode) of every configuration file it parsed and of their folders, of the
// folders it includes, of every font folder it scanned, of the user's configuration and font
// places (also when they do not exist yet) and of the fonts answered. fontconfig itself trusts
// its font caches on the same evidence (a folder's time of change).
//
// Reading fontconfig's configuration (some fifty XML files) is most of the cost of a first font
// lookup; a command that fills a form needs two or three answers. A program that uses the
// record answers a name from it when the stamp still holds, without reading the configuration;
// otherwise it asks fontconfig as before and writes the new answer with a fresh stamp. Only a
// program that adds no fonts of its own to fontconfig (the command line) may use it: the answers
// are those of the system's configuration alone.
// Threading: any thread. Errors: a missing, unreadable or malformed record is not used; a record
// that cannot be written is left as it was.
#pragma once

#include <QString>

namespace quor {

class FontMatchRecord {
public:
    // Lets this program's font lookups answer from the record and keep it up to date. Returns
    // whether the record on disk holds (its answers are fontconfig's for this system as it is).
    static bool use();
    // Where the record is kept; empty when the user has no cache folder (none is used then).
    static QString location();
};

}  // namespace quor
