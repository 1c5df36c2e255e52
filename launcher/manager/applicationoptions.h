// The options of one application: a base record overlaid with its settings section.
#ifndef YVK_APPLICATIONOPTIONS_H
#define YVK_APPLICATIONOPTIONS_H

#include "windowoptions.h"

#include <QString>

namespace ApplicationOptions {

// base with every key of the application's section (its upper-cased name) applied, and
// appName set. URLs already in base win over the section's URL.
WindowOptions load(const WindowOptions& base, const QString& appName);

} // namespace ApplicationOptions

#endif
