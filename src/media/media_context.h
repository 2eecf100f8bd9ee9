#pragma once
// Pictures, sound, notices and the auxiliary windows.
#include "link/link_context.h"
#include "media/chat_windows.h"
#include "media/dialogs.h"
#include "media/media_state.h"
#include "media/notices.h"
#include "media/result_windows.h"

namespace quorral {

struct MediaContext : LinkContext {
  using LinkContext::LinkContext;
  MediaState media;
  ChuPaiModel ChuPai;
  FrmExitModel frmExit;
  FrmOtherExitModel frmOtherExit;
  FrmTishiModel frmTishi;
  FrmMingXiModel frmMingXi;
  ScoreModel Score;
  HeroModel Hero;
  InformationModel Information;
  TalkModel Talk;
  HuifuModel huifu;
};

}  // namespace quorral
