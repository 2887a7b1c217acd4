#include "records/pyramid_label.h"

#include "records/pyramid_layout.h"
#include "settings/settings.h"

namespace trivarch {

std::string CellLabel(const PlayerRecord& entry, bool useAlias) {
  // The stored fields keep their padding here: that is what makes an empty place's
  // "XXXXXXXXXXXXXXX" survive to the test for ten X's below.
  std::string label = Trim(entry.lastName, kSpaces).empty()
                          ? FixedField(entry.firstName, kFirstNameWidth)
                          : FixedField(entry.lastName, kLastNameWidth);
  if (!useAlias) label = FixedField(entry.firstName, kFirstNameWidth).substr(0, 1) + " " + label;
  if (label != kFreeMark) {
    label = Trim(label, kSpaces);
    label.insert(0, CentringIndent(label.size(), kPyramidLabelWidth), ' ');
  }
  label = (label + "     ").substr(0, kPyramidLabelWidth);
  if (label == std::string(kPyramidLabelWidth, 'X'))
    label = std::string(kPyramidLabelWidth, kFullBlock);
  return label;
}

}  // namespace trivarch
