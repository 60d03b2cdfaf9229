/*
 * Keeps the table of harness bodies by name, the failure hook, the input splitter and the shared
 * scratch folder. FuzzCheck reaches FuzzFail, which calls g_failureHook. That hook starts as
 * AbortOnFailure and returns to it whenever SetFuzzFailureHook gets null, so it is never null.
 */
#include "fuzz/FuzzHarness.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The abort makes libFuzzer keep the input as a crash.
void AbortOnFailure(const char* what) {
  std::fprintf(stderr, "Broken invariant: %s\n", what);
  std::abort();
}

FuzzFailureHook g_failureHook = &AbortOnFailure;

}  // namespace

// Built once on first call; later calls return the same vector.
const std::vector<FuzzHarness>& FuzzHarnesses() {
  static const std::vector<FuzzHarness> kHarnesses = {
      {"RunFile", &FuzzRunFile},
      {"Pgc", &FuzzPgc},
      {"Document", &FuzzDocument},
      {"Zi4", &FuzzZi4},
      {"SectionTexts", &FuzzSectionTexts},
      {"Exceedance", &FuzzExceedance},
      {"HeaderData", &FuzzHeaderData},
      {"Scanner", &FuzzScanner},
      {"Numbers", &FuzzNumbers},
      {"Cp1252", &FuzzCp1252},
      {"Bmp", &FuzzBmp},
      {"Recent", &FuzzRecent},
      {"Lang", &FuzzLang},
      {"HeadFoot", &FuzzHeadFoot},
      {"ReportPage", &FuzzReportPage},
      {"ListLayout", &FuzzListLayout},
      {"DialogValues", &FuzzDialogValues},
      {"Recognition", &FuzzRecognition},
  };
  return kHarnesses;
}

// Linear strcmp search; unknown names give nullptr.
const FuzzHarness* FindFuzzHarness(const char* name) {
  for (const FuzzHarness& harness : FuzzHarnesses()) {
    if (std::strcmp(harness.name, name) == 0) return &harness;
  }
  return nullptr;
}

void SetFuzzFailureHook(FuzzFailureHook hook) {
  g_failureHook = hook != nullptr ? hook : &AbortOnFailure;
}

void FuzzFail(const char* what) {
  g_failureHook(what);
}

// Splits at most maxParts-1 times and appends the rest whole. For example, "a", "b", "c", "d"
// joined by separators with maxParts 3 gives "a", "b" and "c" with its separator and "d". Empty
// input yields one empty part, and adjacent separators yield empty parts.
QList<QByteArray> SplitFuzzInput(const QByteArray& bytes, int maxParts) {
  QList<QByteArray> parts;
  const QByteArray separator(kFuzzPartSeparator);
  qsizetype begin = 0;
  while (parts.size() + 1 < maxParts) {
    const qsizetype at = bytes.indexOf(separator, begin);
    if (at < 0) break;
    parts.append(bytes.mid(begin, at - begin));
    begin = at + separator.size();
  }
  parts.append(bytes.mid(begin));
  return parts;
}

const QTemporaryDir& FuzzFolder() {
  // Made once; it prefers a folder under /dev/shm when that exists and one can be made there, else
  // the system temporary folder. QTemporaryDir removes it at exit.
  static const std::unique_ptr<QTemporaryDir> folder = [] {
    if (QDir(QStringLiteral("/dev/shm")).exists()) {
      auto shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/rilvan-fuzz-XXXXXX"));
      if (shm->isValid()) return shm;
    }
    return std::make_unique<QTemporaryDir>();
  }();
  return *folder;
}
