#pragma once

#include <QString>

#include "run/AbschnittsDaten.h"

class CRilvanDoc;
class DiagramView;

// The automatic recognition of a run window: the chosen variant and trough limit go into the
// editing state, the list keeps only what lies in excluded ranges (not considered), and every
// evaluated section is searched anew.
void RecognizeExceedances(CRilvanDoc& doc, DiagramView& view, int variant, const QString& limitText);
// The detection over one section with the variant of the editing state; what it finds is
// added to the document's list as considered.
void DetectPeaksOfSection(CRilvanDoc& doc, DiagramView& view, const ABSCHNITT& section);
