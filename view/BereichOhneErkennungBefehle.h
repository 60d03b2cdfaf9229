#pragma once

#include <functional>

#include "evaluation/BereichOhneErkennungWerte.h"

class CRilvanDoc;
class UserMessages;

// Runs the dialog of an excluded range on the values; false when the user cancels.
using BereichDialog = std::function<bool(BereichOhneErkennungWerte& werte)>;

// A new excluded range between the two newest clicks of the run window. Without a second
// click the user is told to click twice. True when the list changed.
bool InsertBereichOhneErkennung(CRilvanDoc& doc, UserMessages& messages, const BereichDialog& dialog);
// Edits or deletes the first range that holds the station. True when the list changed.
bool EditBereichOhneErkennungAt(CRilvanDoc& doc, int station, const BereichDialog& dialog);
// Edits or deletes the range at the index of the document's list, as the click editor does;
// neither its ends nor the list are put in order. True when the list changed.
bool EditBereichOhneErkennung(CRilvanDoc& doc, int index, const BereichDialog& dialog);
