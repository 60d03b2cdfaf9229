#pragma once

#include <QByteArray>
#include <QString>

#include "DocumentTestAccess.h"
#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "RecordingUserMessages.h"
#include "app/AppServices.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "run/MessFahrtDaten.h"

// A run whose displayed points run from first to last station (dm) in 10-dm steps.
inline void LoadStations(CMessFahrtDaten& run, int first, int last) {
  QByteArray text = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
  const int step = first <= last ? 10 : -10;
  for (int s = first;; s += step) {
    text += "1;" + QByteArray::number(s / 10000.0, 'f', 4) + ";3;\r\n";
    if (s == last || (step > 0 ? s + step > last : s + step < last)) {
      if (s != last) text += "1;" + QByteArray::number(last / 10000.0, 'f', 4) + ";3;\r\n";
      break;
    }
  }
  text += "***\r\n";
  run.LoadFromBytes(text);
  run.ResetRangeAndRebuild();
}

// The services and the document of one run window, with the run filled in directly.
struct ViewFixture {
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};

  explicit ViewFixture(int first = 0, int last = 3000) {
    DocumentTestAccess::SetFileName(doc, QStringLiteral("fahrt.exp"));
    LoadStations(doc.m_run, first, last);
  }
};
