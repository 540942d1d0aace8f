#pragma once
// Every text the arena shows the player, in one place.
#include <string>

namespace finshot {

struct ArenaTexts {
    static inline const std::string needGems = "You need at least {0} gems join.";
    static inline const std::string rulesTitle = "Luật chơi";
    static inline const std::string rules =
        "- Khi bắt đầu cuộc đấu, mỗi người sẽ có 200 viên đạn.\n"
        "- Bắn chết mỗi chú cá bạn sẽ nhận được số điểm tương ứng.\n"
        "- Thời gian thi đấu là 60 giây.\n"
        " Khi hết thời gian, người chơi có số điểm cao nhất sẽ là người chiến thắng và giành được phần thưởng. "
        "Trong trường hợp bằng điểm nhau, phần thưởng sẽ được chia đều cho những người chơi.";
    static inline const std::string roomTitle = "ROOM ";
    static inline const std::string searching = "Searching for players...";
    static inline const std::string loadingMatch = "Loading data....";
    static inline const std::string forfeitTitle = "BỎ ĐẤU";
    static inline const std::string forfeitText = "Sợ thua đối thủ hay sao thế bạn ei? Cố lên nào!!!";
    static inline const std::string quitTitle = "Quit";
    static inline const std::string quitText = "Do you want to quit?";
    static inline const std::string noBulletTitle = "No Bullet";
    static inline const std::string noBulletText = "Out of bullets";
    static inline const std::string finished = "Kết thúc";
    static inline const std::string won = "YOU WIN";
    static inline const std::string lost = "YOU LOSE";
};

// "00:07", "00:10", "00:75": the arena's countdown as both screens write it.
inline std::string ArenaClock(int seconds) {
    return (seconds < 10 ? "00:0" : "00:") + std::to_string(seconds);
}

}  // namespace finshot
