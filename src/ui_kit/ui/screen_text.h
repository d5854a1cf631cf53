#pragma once

#include "app/app_localizations.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace brenvik {

// A text of the catalogue, taken anew whenever the language changes; a
// message such as &AppLocalizations::helpGotIt or any function of the catalogue.
using TextOf = std::function<QString(const AppLocalizations&)>;

// Runs `apply` now and again on every language change that reaches `widget`.
void onLanguageChange(QWidget* widget, std::function<void()> apply);

// The look the theme style sheet gives a label (the "textStyle" property).
enum class TextStyle { body, secondary, small, title, heading, headline, primary };
void setTextStyle(QWidget* widget, TextStyle style);

// A label in the given style.
QLabel* makeLabel(const QString& text, TextStyle style = TextStyle::body, QWidget* parent = nullptr);

// The look the theme style sheet gives a frame (the "surface" property).
enum class Surface { card, outlined, rail, page };
void setSurface(QWidget* widget, Surface surface);

} // namespace brenvik
