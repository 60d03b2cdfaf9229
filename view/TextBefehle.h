#pragma once

#include <QList>
#include <functional>

#include "evaluation/NeuerTextWerte.h"
#include "evaluation/Textdaten.h"

class CRilvanDoc;
class UserMessages;

// Runs the dialog that inserts a free or a range text on the values; false on cancel.
using NeuerTextDialog = std::function<bool(NeuerTextWerte& werte)>;

// A new free text at the newest click. Without a click the user is told to click first.
// True when the list changed.
bool InsertFreierText(CRilvanDoc& doc, UserMessages& messages, const NeuerTextDialog& dialog);
// A new range text between the two newest clicks, its ends in run direction. Without a
// second click the user is told to click twice. True when the list changed.
bool InsertBereichstext(CRilvanDoc& doc, UserMessages& messages, const NeuerTextDialog& dialog);

// Sorted by station (range texts by from) in run direction; equal stations keep their order.
void SortFreieTexte(QList<TEXTDATEN>& list, bool aufsteigend);
void SortBereichstexte(QList<BEREICHSTEXTDATEN>& list, bool aufsteigend);
