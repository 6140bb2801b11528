#pragma once
// How the map looks: its style sheet and the fill of each operand signature.
#include <cstdint>
#include <string>

// A signature's fill: fixed for each pair of named kinds, so that two maps compare by
// colour; every signature holding an unnamed code shares one fill, marked with stripes.
struct SignatureFill {
  uint32_t rgb;  // 0xRRGGBB
  bool marked;
};
SignatureFill FillOfSignature(uint8_t operands);

// The style sheet: cells that fill a window of 800 px, the changed outline and the
// finding mark in black (no fill is dark), and one rule per signature the page uses.
std::string MapStyleSheet(const bool (&signatureUsed)[256]);
