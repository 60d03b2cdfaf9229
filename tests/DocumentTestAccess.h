#pragma once

#include <QString>

#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"

// What tests set or read in a document beside its opening road: the run file's name and
// path, the loaded and reset flags, and the user interface the document was made with.
struct DocumentTestAccess {
  static void SetPath(CRilvanDoc& doc, const QString& path) { doc.m_path = path; }
  static void SetFileName(CRilvanDoc& doc, const QString& name) { doc.m_fileName = name; }
  static void SetRunLoaded(CRilvanDoc& doc) { doc.m_runLoaded = true; }
  static bool IsReset(const CRilvanDoc& doc) { return doc.m_reset; }
  static DocumentUi& Ui(CRilvanDoc& doc) { return doc.m_ui; }
};
