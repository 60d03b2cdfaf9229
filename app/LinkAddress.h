#pragma once

#include <QString>
#include <QUrl>

// What a link label may open. Only web pages (http, https) and new mails (mailto) are
// ever handed to the system; anything else - local files, scripts, other schemes, text
// that looks like a command - gives an invalid URL, and nothing is opened.

enum class LinkKind { None = 0, Web = 1, Mail = 2 };

// The address as a URL when it is an http, https or mailto address; a bare address
// that starts with "www." is taken as http. Otherwise an invalid URL.
QUrl OpenableUrl(const QString& address);

// What a click on a link label opens: a web link its target, or its text when the
// target is empty; a mail link "mailto:" + its text. Invalid when there is nothing safe
// to open.
QUrl LinkUrl(LinkKind kind, const QString& target, const QString& text);
