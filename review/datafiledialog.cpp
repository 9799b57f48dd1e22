#include "review/datafiledialog.h"

#include "platform/ui.h"

namespace review {

std::optional<std::string> ChooseDataFile(const std::string& initialFolder, const std::string& proposedName) {
    const platform::UiForms forms = platform::Forms();
    if (!forms.chooseDataFile) return std::nullopt;
    return forms.chooseDataFile(initialFolder, proposedName);
}

}  // namespace review
