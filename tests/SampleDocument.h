#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "RecordingUserMessages.h"
#include "app/AppServices.h"
#include "document/RilvanDoc.h"

// A copy of a sample run, in a folder of its own, opened in a run window's document.
struct SampleDocument {
  explicit SampleDocument(const QString& samplePath) {
    services.versionText = AppServices::ProgramVersionText();
    path = dir.filePath(QFileInfo(samplePath).fileName());
    opened = QFile::copy(samplePath, path) && doc.OnOpenDocument(path);
  }

  QTemporaryDir dir;
  QString path;
  bool opened = false;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};
};
