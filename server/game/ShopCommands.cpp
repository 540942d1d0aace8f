// Purchases: a store receipt is paid in gems (and VIP points) once, when its signature, its
// product and its price all agree with the catalogue.
#include "server/game/ShopCommands.h"

#include "server/game/ReplyFields.h"

#include "model/shop/PurchaseCost.h"
#include "platform/log/Log.h"
#include "platform/store/Receipt.h"
#include "server/data/CatalogueSet.h"

#include <vector>

namespace finshot::server::game {

using platform::typed::Object;

namespace {

// These texts go to the buyer, while the precise reason for a refusal goes to the log. kBadReceipt
// covers both a signature that does not hold and a store name or time that is not believed.
constexpr const char* kNotSold = "This product is not sold.";
constexpr const char* kBadReceipt = "The purchase receipt is not valid.";
constexpr const char* kOtherProduct = "The receipt is for another product or price.";
constexpr const char* kPaidBefore = "This purchase has already been paid.";
constexpr const char* kBusy = "The server is busy. Please try again later.";

// The store's own name and a time it could have stamped. The store stamps real time, so the
// test shift of the server clock is taken off.
bool PlausibleReceipt(const ServerCore& core, const platform::store::ReceiptData& receipt) {
    const ShopOptions& shop = core.options().shop;
    const ServerClock& clock = core.options().clock;
    const std::int64_t now = clock.Now() - clock.shiftSeconds();
    // Both ends of the window count as inside. With the default options and now at 10,000,000,
    // receipts stamped from 7,408,000 (30 days back) to 10,000,600 (ten minutes ahead) pass.
    return receipt.store == shop.storeName && receipt.time >= now - shop.receiptMaxAgeSeconds &&
           receipt.time <= now + shop.receiptMaxAheadSeconds;
}

// "iap_purchase" {"method", "client", "token", "product", "cost", "orderid", "cpname",
// "googleresponse"} -> "res_iap_purchase". The session is the buyer; "token" is not needed.
void Purchase(ServerCore& core, Session& s, const Command& c) {
    const std::string& productId = c.params.GetUtfString("product");
    // Captures locals by reference, so it serves only the checks made before Purchase returns. The
    // storage callback below runs later and builds its own replies.
    auto refuse = [&](const char* why, const char* message) {
        log::Warn("game: {}: purchase of '{}' refused: {}", s.Who(), productId, why);
        core.SendCommand(s, "res_iap_purchase", Answer(0, message));
    };
    const ProductDef* product = core.catalogues().FindProduct(productId);
    if (!product) return refuse("not in the catalogue", kNotSold);
    // Compared as text, and only with what the client reports. The price that counts is the signed
    // one, checked further down.
    if (c.params.GetUtfString("cost") != model::PurchaseCost(product->proid))
        return refuse("the reported cost is not the catalogue's", kOtherProduct);
    const auto receipt = platform::store::VerifyReceipt(c.params.GetUtfString("googleresponse"),
                                                        core.options().shop.storePublicKey);
    // The signature is settled before a field of the receipt is read, since store, time, product
    // and price mean nothing in an unsigned receipt.
    if (!receipt) return refuse("the receipt's signature does not hold", kBadReceipt);
    if (!PlausibleReceipt(core, *receipt)) return refuse("the receipt names another store or an unlikely time", kBadReceipt);
    // Ties the signed receipt to the product asked for. Without it, a valid receipt for a cheap
    // product could be presented for a dearer one.
    if (receipt->product != product->key || receipt->price != product->proid)
        return refuse("the receipt is for another product or price", kOtherProduct);

    // Read from the catalogue before the storage trip and copied into the work, which is handed
    // nothing but the Storage.
    const std::vector<VipStep> steps = VipSteps(core.catalogues());
    // The store's order id is what is paid once: the client's "orderid" is fresh on every report.
    const std::string ref = "iap:" + receipt->order;
    // The client's order id is kept as a note only, cut to 64 bytes because its length is the
    // client's choice.
    const std::string detail = product->key + " order " + c.params.GetUtfString("orderid").substr(0, 64);
    // s.account is dereferenced unchecked, so the session must be bound to an account before this
    // command runs.
    core.Store(
        s,
        [id = *s.account, gem = product->gem, ref, detail, steps](Storage& st) {
            return st.CreditPurchase(id, gem, ref, detail, gem, steps);
        },
        [key = product->key, gem = product->gem, order = receipt->order](ServerCore& core, Session& s,
                                                                         StoreResult<Account> paid) {
            if (!paid) {
                // A repeated report gets a definite answer, while other errors ask the buyer to
                // try again. A retry with the same receipt carries the same ref, because ref is
                // built from the store's order id.
                if (paid.error() == StoreError::AlreadyDone) {
                    log::Warn("game: {}: purchase of '{}' refused: the order was paid before", s.Who(), key);
                    return core.SendCommand(s, "res_iap_purchase", Answer(0, kPaidBefore));
                }
                log::Error("game: {}: purchase of '{}' not stored: {}", s.Who(), key, ErrorText(paid.error()));
                return core.SendCommand(s, "res_iap_purchase", Answer(0, kBusy));
            }
            log::Info("game: {} bought {} ({} gems, order {})", s.Who(), key, gem, order);
            Object reply = Answer(1, "");
            // "gem" is what this purchase paid and "balance" the account's gems as the store
            // returned them: 500 gems bought on top of 1,200 give 500 and 1,700.
            reply.PutUtfString("product", key).PutInt("gem", gem).PutInt("balance", ToInt(paid->gem));
            core.SendCommand(s, "res_iap_purchase", reply);
            // The credited account already holds both balances, so this takes no second trip
            // through SendBalances.
            Object coin;
            coin.PutInt("gem", ToInt(paid->gem)).PutInt("key", ToInt(paid->keys));
            core.SendCommand(s, "update_coin", coin);
            SendVip(core, s, *paid);
        });
}

}  // namespace

// In this file code 1 goes with success and 0 with a refusal. The object is returned by value so
// that callers can add their own fields.
Object Answer(int code, const std::string& message) {
    Object o;
    o.PutInt("message_code", code).PutUtfString("message", message);
    return o;
}

void SendBalances(ServerCore& core, Session& s) {
    using Both = std::pair<StoreResult<std::int64_t>, StoreResult<std::int64_t>>;
    // Both balances are read in one trip. If either read fails, nothing is sent, so the client
    // never gets half an update.
    core.Store(s, [id = *s.account](Storage& st) { return Both{st.Balance(id, Currency::Gem), st.Balance(id, Currency::Key)}; },
               [](ServerCore& core, Session& s, Both b) {
                   if (!b.first || !b.second) return;
                   Object p;
                   p.PutInt("gem", ToInt(*b.first)).PutInt("key", ToInt(*b.second));
                   core.SendCommand(s, "update_coin", p);
               });
}

void AddShopCommands(CommandTable& table) {
    table["iap_purchase"] = {Purchase};
    AddGiftCodeCommands(table);
    AddAdCommands(table);
}

}  // namespace finshot::server::game
