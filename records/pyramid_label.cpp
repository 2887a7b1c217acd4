#include "records/pyramid_label.h"

#include "records/pyramid_layout.h"
#include "settings/settings.h"

namespace trivarch {

std::string CellLabel(const PlayerRecord& entry, bool useAlias) {
  // The stored fields keep their padding here: that is what makes an empty place'label
  // "XXXXXXXXXXXXXXX" survive to the test for ten X'label below.
  std::string label = TrimBlanks(entry.lastName).empty()
                          ? FixedField(entry.firstName, kFirstNameWidth)
                          : FixedField(entry.lastName, kLastNameWidth);
  if (!useAlias) label = FixedField(entry.firstName, kFirstNameWidth).substr(0, 1) + " " + label;
  if (label != kFreeMark) {
    label = TrimBlanks(label);
    const int length = static_cast<int>(label.size());
    if (length < kPyramidLabelWidth)
      label.insert(0, RoundHalfEven((kPyramidLabelWidth - length) / 2.0), ' ');
  }
  label = (label + "     ").substr(0, kPyramidLabelWidth);
  if (label == std::string(kPyramidLabelWidth, 'X'))
    label = std::string(kPyramidLabelWidth, kFullBlock);
  return label;
}

}  // namespace trivarch
