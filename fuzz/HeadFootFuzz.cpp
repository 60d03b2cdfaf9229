#include "evaluation/KopfFussTexte.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"

// The stored text of the head and foot fields: what a parse gives builds a text that parses
// back to the same fields.
int FuzzHeadFoot(const uint8_t* data, size_t size) {
  const QString text = Cp1252::Decode(FuzzBytes(data, size));
  const KopfFussTexte parsed = KopfFussTexte::Parse(text);
  const QString built = parsed.Build();
  const KopfFussTexte again = KopfFussTexte::Parse(built);
  FuzzCheck(again.Build() == built, "built text is a fixed point");

  KopfFussTexte normalised;
  for (int i = 0; i < KopfFussTexte::kFelder; ++i)
    normalised.felder[i] = NormalizeKopfFussFeld(parsed.felder[i]);
  FuzzCheck(KopfFussTexte::Parse(normalised.Build()) == normalised, "normalised fields round-trip");

  KopfFussTexte groups = normalised;
  for (const KopfFussGruppe& gruppe : KopfFussGruppen()) {
    UebernimmGruppe(groups, gruppe, text);
    (void)GruppenEintrag(groups, gruppe);
  }
  UebernimmLeereFelder(groups, parsed);
  return 0;
}
