// The Send action over the platform seam: the request is decided by makeRankingRequest, which
// reads each input only when it needs it; this routine only carries out the outcome.
#include "send_ranking.h"

#include "hand_off_address.h"
#include "ranking_address.h"
#include "ranking_limits.h"
#include "ranking_script_address.h"
#include "ranking_texts.h"

std::int32_t sendRanking(RankingPlatform& platform, const std::string& scoreFilePath) {
    const RankingInputs inputs{
        [&platform] { return platform.readField(kNameFieldId, kFieldMaxBytes); },
        [&scoreFilePath]() -> std::optional<scorefile::VerifiedScore> {
            scorefile::VerifiedScore score;
            if (!scorefile::readVerified(scoreFilePath, score)) return std::nullopt;
            return score;
        },
        [&platform] { return platform.readField(kCommentFieldId, kFieldMaxBytes); },
    };
    const RankingRequest request = makeRankingRequest(kRankingScriptAddress, inputs);
    switch (request.outcome) {
        case RankingOutcome::NameEmpty:
            platform.showMessage(ranking_texts::kNameMissing, ranking_texts::kCaption);
            return 1;
        case RankingOutcome::BadScore:
            platform.showMessage(ranking_texts::kBadScore, ranking_texts::kCaption);
            platform.endProgram(0);
        case RankingOutcome::Ready: break;
    }
    platform.openAddress(handOffAddress(request.address));
    return 0;
}
