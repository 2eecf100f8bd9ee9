#pragma once
// Pictures, sound, notices and the auxiliary windows.
#include "link/link_context.h"
#include "media/dialogs.h"
#include "media/media_state.h"
#include "media/notices.h"

namespace quorral {

struct MediaContext : LinkContext {
  using LinkContext::LinkContext;
  MediaState media;
  ChuPaiModel ChuPai;
  FrmExitModel frmExit;
  FrmOtherExitModel frmOtherExit;
  FrmTishiModel frmTishi;
  FrmMingXiModel frmMingXi;
};

}  // namespace quorral
