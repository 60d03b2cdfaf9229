/*
 * Sets the shared settings to their defaults at construction and formats the running program's
 * version as four dot-separated numbers.
 */
#include "app/AppServices.h"

#include "app/DateiVersion.h"

AppServices::AppServices(ProfileStore& profileStore, UserMessages& userMessages)
    : profile(profileStore), messages(userMessages), recent(userMessages) {
  settings.SetDefaults();
}

QString AppServices::ProgramVersionText() {
  QString text;
  CDateiVersion::Running().Format(QStringLiteral("%i.%i.%i.%i"), text);
  return text;
}
