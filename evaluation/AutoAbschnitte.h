#pragma once

class Abschnitt;
class AbschnittListe;
class CMessFahrtDaten;

// The sections' part in a run: speed statistics over its displayed points and the
// automatic sections of a newly opened run. A list, when given, leaves out points in
// sections that are not evaluated.
void ComputeSpeedStats(const CMessFahrtDaten& run, Abschnitt& section, const AbschnittListe* list);
void ComputeSpeedStatsForStations(const CMessFahrtDaten& run, Abschnitt& section);
void ComputeSpeedStatsAll(const CMessFahrtDaten& run, Abschnitt& section, const AbschnittListe* list);
// One section for every stretch of equal lane width and point limit.
void BuildAutoAbschnitte(const CMessFahrtDaten& run, Abschnitt& whole, AbschnittListe& list);
