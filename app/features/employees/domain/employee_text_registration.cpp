// The employees screens' texts for the views.
#include "features/employees/domain/employee_texts.h"

namespace qiro::employees {

const l10n::FeatureTextRegistration kEmployeeTextRegistration{"employees", kEmployeeTexts};

}  // namespace qiro::employees
