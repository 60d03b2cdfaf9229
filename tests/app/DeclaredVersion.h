#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "TestSupport.h"

// The version as the project declares it in project(VERSION) of its build file, read
// there rather than from what the build generated from it: "4.5.49.0"; empty when the
// file does not declare one.
inline QString DeclaredVersion() {
  const QString build = QString::fromLatin1(ReadFixture(QStringLiteral("../../CMakeLists.txt")));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral(R"(project\(\s*Rilvan\s+VERSION\s+(\d+\.\d+\.\d+\.\d+)\b)"))
          .match(build);
  return match.hasMatch() ? match.captured(1) : QString();
}
