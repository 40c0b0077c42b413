#pragma once
// Style numbers for what the editor colours on top of its lexers: CSS and scripts inside pages, CSS
// numbers and units, XML namespace attributes. They lie above the lexers' own styles (0 to 127), so the
// lexers never write them and each stays ours until the lexer colours its bytes again.

namespace qf::markup::styles {

// CSS in <style> blocks and in style="" values: base + the CssKind's number, then the unit.
inline constexpr int kCssBlock = 128;
inline constexpr int kCssAttribute = 140;
inline constexpr int kCssKinds = 11;  // CssKind's 10 kinds and a unit
inline constexpr int kCssUnit = 10;   // offset of the unit's style from its base

// Scripts in event attributes: base + the JsKind's number.
inline constexpr int kJsEvent = 160;
inline constexpr int kJsKinds = 9;

// CSS documents: the number and the unit of a value ("12" and "px").
inline constexpr int kCssNumber = 128;
inline constexpr int kCssNumberUnit = 129;

// XML documents: namespace attributes ("xmlns:a", "a:b") and the namespaces they declare.
inline constexpr int kXmlNamespaceName = 128;
inline constexpr int kXmlNamespaceValue = 129;

}  // namespace qf::markup::styles
