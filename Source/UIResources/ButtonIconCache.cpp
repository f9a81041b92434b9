#include "UIResources/ButtonIconCache.h"

#include "UIResources/BitmapTable.h"
#include "UIResources/DeferredIcon.h"

#include <QtCore/QHash>

namespace qn {

const QIcon& ButtonIcon(int id)
{
    // Kept to the program's end: icons outlive no application object.
    static auto* cache = new QHash<int, QIcon>;
    auto found = cache->find(id);
    if (found == cache->end()) {
        QIcon icon;
        const unsigned int key = static_cast<unsigned int>(id);
        if (g_BitmapList.HasBitmap(key))
            icon = DeferredFileIcon({{QString::fromUtf8(g_BitmapList.GetBitmapPath(key))}});
        found = cache->insert(id, icon);
    }
    return found.value();
}

} // namespace qn
