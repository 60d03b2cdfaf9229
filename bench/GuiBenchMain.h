#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>

// The main of a benchmark that paints: fonts and painters need an application, on the
// offscreen platform so that no screen is needed.
inline int RunGuiBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
