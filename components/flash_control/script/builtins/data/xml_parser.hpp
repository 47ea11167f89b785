// The XML reader of XML.parseXML, as lenient and as strict as Adobe's
// player: elements, attributes in quotes, text with the five named and the
// numeric entities (an unknown or bare `&` stays as written), CDATA,
// comments dropped, the last <?...?> and <!...> declarations kept. The
// first error stops the reading with its status code; what was read before
// stays (an element cut short by the error does not). Nesting and the
// number of nodes are bounded.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "../../value.hpp"

namespace tivolda::flash::script {

enum Xml_Status : int {
  Xml_Ok = 0,
  Xml_Cdata_Open = -2,
  Xml_Declaration_Open = -3,
  Xml_Doctype_Open = -4,
  Xml_Comment_Open = -5,
  Xml_Malformed = -6,
  Xml_Too_Big = -7,
  Xml_Attribute_Open = -8,
  Xml_Element_Open = -9,
  Xml_End_Unmatched = -10,
};

struct Xml_Item {
  bool element = true;
  Text name;   // elements
  Text value;  // text
  std::vector<std::pair<Text, Text>> attributes;
  std::vector<std::size_t> children;  // indices into Xml_Reading::items
};

struct Xml_Reading {
  std::vector<Xml_Item> items;        // items[0]: the document
  std::optional<Text> xml_decl, doctype;
  int status = Xml_Ok;
};

constexpr std::size_t kMaxXmlDepth = 1024;
constexpr std::size_t kMaxXmlNodes = 1'000'000;

Xml_Reading Read_Xml(Text_View text, bool ignore_white);

// & < > " ' as entities (toString of text and attributes).
Text Xml_Escape(Text_View s);

}  // namespace tivolda::flash::script
