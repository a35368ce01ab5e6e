/*
 * Registers the probe script class, tying the field and action names that test scenes write to the
 * members they set or call.
 */
#include "probe_scripts.h"

namespace ll::test {

namespace {
// Runs during static initialisation, so no test has to register the class; the bool exists only to
// make the lambda run then.
const bool registered = [] {
  registerScript<FieldProbe>()
      .field("count", &FieldProbe::count)
      .field("speed", &FieldProbe::speed)
      .field("on", &FieldProbe::on)
      .field("label", &FieldProbe::label)
      .field("size", &FieldProbe::size)
      .field("home", &FieldProbe::home)
      .field("tint", &FieldProbe::tint)
      .field("picture", &FieldProbe::picture)
      .field("clip", &FieldProbe::clip)
      .field("target", &FieldProbe::target)
      .field("bar", &FieldProbe::bar)
      .field("look", &FieldProbe::look)
      .field("items", &FieldProbe::items)
      .field("flags", &FieldProbe::flags)
      .field("numbers", &FieldProbe::numbers)
      .field("distance", &FieldProbe::distance)
      .field("stops", &FieldProbe::stops)
      .action("hit", &FieldProbe::hit)
      .intAction("pick", &FieldProbe::pick);
  return true;
}();
}  // namespace

}  // namespace ll::test
