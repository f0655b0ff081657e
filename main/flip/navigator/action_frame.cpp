/*
 * Swaps the FLIP set into the working set for one scope; storing must precede restoring, which
 * replaces the working set.
 */
#include "main/flip/navigator/action_frame.h"

namespace flip {

FlipSetCurrent::FlipSetCurrent(project::ProjectData& data, Changes changes)
    : m_data(data), m_changes(changes) {
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
}

FlipSetCurrent::~FlipSetCurrent() {
    if (m_changes == Changes::Store) project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
}

}  // namespace flip
