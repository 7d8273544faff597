// The boundary between image decoding and the HEIF module (quor-heif.so).
//
// libheif and its codec libraries (x265, libde265, dav1d, aom) live only in the module, which
// image decoding loads (see engine/program_module.h) the first time a file looks like HEIF;
// programs and commands that never read such a picture never load them. Both sides are built
// together, so Qt types may cross the boundary; `version` guards against a stale module.
// Threading: any thread.
#pragma once

#include <QByteArray>
#include <QImage>

namespace quor {

struct HeifModule {
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    // True when the bytes are a HEIC/HEIF file that libheif reads.
    bool (*isHeif)(const QByteArray& data) = nullptr;
    // The picture upright, RGB888 or RGBA8888; null when it cannot be decoded or has more
    // than maxPixels pixels.
    QImage (*decode)(const QByteArray& data, qint64 maxPixels) = nullptr;
};

inline constexpr const char* heifModuleFile = "quor-heif.so";
inline constexpr const char* heifModuleEntry = "quorHeifModule";

}  // namespace quor
