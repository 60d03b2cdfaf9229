/*
 * Runs every registered fuzz harness over its stored inputs, one parameterised test per entry of
 * FuzzHarnesses(), named after the harness. A failure hook turns the invariant breaks a harness
 * reports into test failures. The hook is set before any input runs and cleared at the end. The
 * regression inputs run first, then the corpus, then an empty input.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "fuzz/FuzzHarness.h"

namespace {

// ADD_FAILURE does not stop the test, so the remaining inputs still run after a broken invariant.
void RecordFailure(const char* what) {
  ADD_FAILURE() << "broken invariant: " << what;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzHarness> {};

// The inputs kept for a harness: the ones that once failed, then its minimised corpus.
QFileInfoList StoredInputs(const char* harness) {
  // The regressions come before the corpus, and each folder is sorted by name. A folder that does
  // not exist adds no inputs.
  QFileInfoList inputs;
  for (const char* folder : {"regressions", "corpus"}) {
    const QDir dir(
        QStringLiteral(RILVAN_FUZZ_DIR "/%1/%2").arg(QLatin1String(folder), QLatin1String(harness)));
    inputs += dir.entryInfoList(QDir::Files, QDir::Name);
  }
  return inputs;
}

}  // namespace

TEST_P(FuzzReplay, StoredInputsKeepEveryInvariant) {
  const FuzzHarness& harness = GetParam();
  // The hook must be set before any harness body runs; otherwise a broken invariant would not be
  // seen as a failure.
  SetFuzzFailureHook(&RecordFailure);
  const QFileInfoList inputs = StoredInputs(harness.name);
  for (const QFileInfo& input : inputs) {
    SCOPED_TRACE(input.filePath().toStdString());
    QFile file(input.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A harness body returns 0 for an input it handled.
    EXPECT_EQ(
        harness.body(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())),
        0);
  }
  // An empty input is the first thing any fuzzer tries.
  EXPECT_EQ(harness.body(reinterpret_cast<const uint8_t*>(""), 0), 0);
  // The hook is cleared once every input has run.
  SetFuzzFailureHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, ::testing::ValuesIn(FuzzHarnesses()),
                         [](const ::testing::TestParamInfo<FuzzHarness>& info) {
                           // gtest appends this name to each test, so every harness name must be
                           // unique and made only of letters, digits and underscores.
                           return std::string(info.param.name);
                         });
