// The photo reader under libFuzzer, for long runs by hand with
// AddressSanitizer and UBSan (clang only):
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLVANE_BUILD_FUZZ=ON
//   cmake --build build-fuzz --target metafile_fuzz
//   mkdir -p /tmp/corpus
//   build-fuzz/bench/metafile_fuzz -max_total_time=1800 -rss_limit_mb=1024 \
//       -timeout=2 /tmp/corpus <folder of sample pictures>
// Every input is shown as a photo box shows it. A crash, a memory error, an
// input that takes seconds or more memory than the limit is kept by libFuzzer
// as a file to reproduce with.
#include "archive/Picture.h"

#include <QGuiApplication>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    // Time is not a budget here: a slow input should show as slow.
    tolvane::MetafileBudget budget;
    budget.milliseconds = 0;
    tolvane::renderPicture(bytes, QSize(139, 115), budget);
    return 0;
}
