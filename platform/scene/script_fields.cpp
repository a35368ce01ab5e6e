/*
 * Exact, case-sensitive check that ScriptBuilder::field asserts against before adding a field.
 */
#include "platform/scene/script_fields.h"

namespace ll::detail {

bool isReservedScriptKey(std::string_view name) { return name == "script" || name == "type" || name == "enabled"; }

}  // namespace ll::detail
