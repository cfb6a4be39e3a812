#ifndef VELKO_CORE_SCRIPTTYPES_H
#define VELKO_CORE_SCRIPTTYPES_H

class ScriptManager;

namespace velko {

// Registers the engine's script types with the script manager, each as an
// engine type, in their fixed order (a later word replaces an earlier one).
// Called once by the engine's initialisation, after the manager's init.
void registerEngineScriptTypes(ScriptManager& _manager);

} // namespace velko

#endif
