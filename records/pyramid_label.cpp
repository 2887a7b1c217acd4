#include "records/pyramid_label.h"

#include "records/pyramid_layout.h"
#include "settings/settings.h"

namespace trivarch {

std::string CellLabel(const PlayerRecord& entry, bool useAlias) {
  // The stored fields keep their padding here: that is what makes an empty place's
  // "XXXXXXXXXXXXXXX" survive to the test for ten X's below.
  std::string s = TrimBlanks(entry.lastName).empty() ? FixedField(entry.firstName, kFirstNameWidth)
                                                     : FixedField(entry.lastName, kLastNameWidth);
  if (!useAlias) s = FixedField(entry.firstName, kFirstNameWidth).substr(0, 1) + " " + s;
  if (s != kFreeMark) {
    s = TrimBlanks(s);
    const int length = static_cast<int>(s.size());
    if (length < kPyramidLabelWidth)
      s.insert(0, RoundHalfEven((kPyramidLabelWidth - length) / 2.0), ' ');
  }
  s = (s + "     ").substr(0, kPyramidLabelWidth);
  if (s == std::string(kPyramidLabelWidth, 'X')) s = std::string(kPyramidLabelWidth, kFullBlock);
  return s;
}

}  // namespace trivarch
