// Readers of the text formats that are recognised by trying them in order.
#include "run/MessFahrtDaten.h"

bool CMessFahrtDaten::ReadPm01bs01() { return false; }
bool CMessFahrtDaten::ReadStrasseStartKm() { return false; }
bool CMessFahrtDaten::ReadGrenzwertDatei() { return false; }
bool CMessFahrtDaten::ReadPositionAbweichungBreite() { return false; }
bool CMessFahrtDaten::ReadDatiertVierspaltig() { return false; }
bool CMessFahrtDaten::ReadPlanograph() { return false; }
bool CMessFahrtDaten::ReadDatumSpalten() { return false; }
bool CMessFahrtDaten::ReadDruckprotokoll() { return false; }
