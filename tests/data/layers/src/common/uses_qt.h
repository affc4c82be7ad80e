// Qt below the viewer: the layer check must fail.
#include <QString>
