/*
 * Tests CKopfdatenSplitter, which walks a header text split at "¿" into label and value pairs, one
 * pair per GetNext call, and empty pairs once the fields run out. IsLabelled decides from the text
 * whether fields carry their own "Label:" prefix; in that case the label keeps its colon and the
 * value is trimmed. Otherwise the first six fields get the default labels in a fixed order and the
 * rest get none. DetectLabels starts the walk again from the first field.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "run/KopfdatenSplitter.h"

namespace {

using Pair = std::pair<QString, QString>;

// Collects exactly the given number of GetNext results, so calls past the last field show the
// empty pairs.
std::vector<Pair> Split(const QString& text, int calls) {
  CKopfdatenSplitter splitter(text);
  std::vector<Pair> pairs;
  for (int i = 0; i < calls; ++i) {
    QString label, value;
    splitter.GetNext(label, value);
    pairs.emplace_back(label, value);
  }
  return pairs;
}

}  // namespace

TEST(KopfdatenSplitter, LabelledText) {
  const QString text =
      W("Zeitstempel:12.03.2024 10:15\xBF"
        "Dienststelle: Bauamt \xBF"
        "ohne Doppelpunkt\xBF");
  EXPECT_TRUE(CKopfdatenSplitter(text).IsLabelled());
  const std::vector<Pair> expected = {
      {"Zeitstempel:", "12.03.2024 10:15"},
      {"Dienststelle:", "Bauamt"},
      {"", "ohne Doppelpunkt"},
      {"", ""},  // the empty field after the last "¿"
      {"", ""},  // beyond the last field
  };
  // A field without a colon inside a labelled text gets an empty label and its whole text as
  // value.
  EXPECT_EQ(Split(text, 5), expected);
}

TEST(KopfdatenSplitter, PlainTextGetsTheDefaultLabels) {
  const QString text =
      W("12.03.2024\xBF"
        "Bauamt\xBF"
        "Abt. 3\xBF"
        "Meier\xBF"
        "B\xBF"
        "12\xBF"
        "x\xBF"
        "y");
  EXPECT_FALSE(CKopfdatenSplitter(text).IsLabelled());
  const std::vector<Pair> expected = {
      {"Messzeitpunkt", "12.03.2024"},
      {"Dienststelle", "Bauamt"},
      {"Abteilung", "Abt. 3"},
      {W("Pr\xFC"
         "fer"),
       "Meier"},
      {"Str.-Typ", "B"},
      {"Str.-Nr.", "12"},
      {"", "x"},
      {"", "y"},
      {"", ""},
  };
  EXPECT_EQ(Split(text, 9), expected);
}

TEST(KopfdatenSplitter, WhatMakesATextLabelled) {
  // In these cases only a label of four or more plain letters directly before the colon counts.
  // Three letters, punctuation, a space before the colon or an umlaut do not, and neither does
  // text without a colon.
  const std::pair<const char*, bool> cases[] = {
      {"Zeit:x", true},
      {"Abc:x", false},
      {"Str.-Typ:B", false},
      {"12.03.2024", false},
      {"Pr\xFC"
       "fer:x",
       false},
      {"Name :x", false},
      {"abcd", false},
      {"", false},
      {"ABCDEFGH:", true},
  };
  for (const auto& [text, labelled] : cases)
    EXPECT_EQ(CKopfdatenSplitter(W(text)).IsLabelled(), labelled) << text;

  // A label that does not count as one gives the default label and the whole field.
  EXPECT_EQ(Split(W("Str.-Typ: B\xBF"), 1), (std::vector<Pair>{{"Messzeitpunkt", "Str.-Typ: B"}}));
}

TEST(KopfdatenSplitter, DetectLabelsStartsAgain) {
  CKopfdatenSplitter splitter(
      W("Name:a\xBF"
        "Ort:b"));
  QString label, value;
  splitter.GetNext(label, value);
  splitter.GetNext(label, value);
  EXPECT_EQ(value, "b");
  // After two calls the walk is past "Ort:b"; DetectLabels brings the next call back to the first
  // field.
  splitter.DetectLabels();
  splitter.GetNext(label, value);
  EXPECT_EQ(label, "Name:");
  EXPECT_EQ(value, "a");
}
