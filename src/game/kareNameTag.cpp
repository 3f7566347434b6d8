/*
 * Finds the two text fields in the built clip and fills them only in _open, so a later change of
 * type or stage in the save shows after the next _open call.
 */
#include "game/kareNameTag.h"

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"

kareNameTag::kareNameTag() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kareNameTag");
  seikakuName = child<pf::TextField>("seikakuName");
  kareName = child<pf::TextField>("kareName");
}

void kareNameTag::_open() {
  const pf::Value& data = main->so->data;
  const int type = data["humanType"].toInt();
  Tables& tables = *main->_tables;
  seikakuName->setText(tables.getIkeSinkoName(type, data["ikemenShinkodo"].toInt()));
  kareName->setText(tables.getIkeMyozi(type) + " " + tables.getIkeName(type));
}
