// The libFuzzer entry of one harness, chosen by name when the program is built.
#include <QtGlobal>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzHarness.h"

namespace {

FuzzBody g_body = nullptr;

// Qt's warnings about malformed input are expected here and would only slow the run.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setlocale(LC_NUMERIC, "C");
  qInstallMessageHandler(&Quiet);
  const FuzzHarness* harness = FindFuzzHarness(RILVAN_FUZZ_HARNESS);
  if (harness == nullptr) {
    std::fprintf(stderr, "No fuzz harness named %s\n", RILVAN_FUZZ_HARNESS);
    std::abort();
  }
  g_body = harness->body;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return g_body(data, size);
}
