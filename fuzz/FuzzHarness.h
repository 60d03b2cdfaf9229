#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzz harnesses: one body per entry point that takes outside bytes. A body is a plain
// function, run by libFuzzer in the fuzz build and over the stored inputs in the ordinary tests.
using FuzzBody = int (*)(const uint8_t* data, size_t size);

struct FuzzHarness {
  const char* name;  // also the folder of its corpus, dictionary and regressions
  FuzzBody body;
};

const std::vector<FuzzHarness>& FuzzHarnesses();
const FuzzHarness* FindFuzzHarness(const char* name);

// A broken invariant. Under the fuzzer it aborts with the message, so the input is kept as a
// crash; the tests put a hook in its place that records a failure.
using FuzzFailureHook = void (*)(const char* what);
void SetFuzzFailureHook(FuzzFailureHook hook);
void FuzzFail(const char* what);
inline void FuzzCheck(bool ok, const char* what) {
  if (!ok) FuzzFail(what);
}

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Inputs that carry several files or texts hold them one after another, separated by this line.
inline constexpr char kFuzzPartSeparator[] = "\n#PART#\n";
// One folder for the files a harness writes, for the whole run, in memory where the system
// offers it.
const QTemporaryDir& FuzzFolder();

// The parts of an input, at most maxParts; the last one keeps any further separators.
QList<QByteArray> SplitFuzzInput(const QByteArray& bytes, int maxParts);

int FuzzRunFile(const uint8_t* data, size_t size);
int FuzzPgc(const uint8_t* data, size_t size);
int FuzzDocument(const uint8_t* data, size_t size);
int FuzzZi4(const uint8_t* data, size_t size);
int FuzzSectionTexts(const uint8_t* data, size_t size);
int FuzzExceedance(const uint8_t* data, size_t size);
int FuzzHeaderData(const uint8_t* data, size_t size);
int FuzzScanner(const uint8_t* data, size_t size);
int FuzzNumbers(const uint8_t* data, size_t size);
int FuzzCp1252(const uint8_t* data, size_t size);
int FuzzBmp(const uint8_t* data, size_t size);
int FuzzRecent(const uint8_t* data, size_t size);
int FuzzLang(const uint8_t* data, size_t size);
int FuzzHeadFoot(const uint8_t* data, size_t size);
int FuzzReportPage(const uint8_t* data, size_t size);
int FuzzListLayout(const uint8_t* data, size_t size);
int FuzzDialogValues(const uint8_t* data, size_t size);
int FuzzRecognition(const uint8_t* data, size_t size);
