// A logic file that includes a widget header under its module's folder name.
#include "comm/link.h"
#include <QtWidgets/QDialog>
