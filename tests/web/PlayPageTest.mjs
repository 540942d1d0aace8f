// The browser build against the real server: starts `finshot serve` on free ports, opens
// /play/?script=coin-room in Debian's headless Chromium and checks from the page's console
// events that it signed in, entered a coin room, fired, heard its shots echoed and killed a
// fish; then that the server's database holds the page's account and its ledger rows, and
// that a screenshot of the room is a picture of a room (many colours, no single one
// covering it). Prints the page's figures: load time to the sign-in screen and to signed in
// (from the start of the navigation), the frame rate in the room, the wasm size; then the
// rankings script, whose every press must land on its button. The mode "tour" runs the
// built-in tour with the layout check instead, in English and in Vietnamese, with the
// desktop tour's server and party: every stop must pass.
//
//   node PlayPageTest.mjs coin-room|tour FINSHOT WEB_ROOT WORK_DIR
import { chromium } from "playwright-core";
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, rmSync, statSync, readFileSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";

const [mode, finshot, webRoot, work] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
};

rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const db = join(work, "server.db");

// ---- the server, on ports the system picks; it prints the page's address ----
// The tour's server seeds stressing data and has short arena phases, as on the desktop
// (tests/cli/tour_layout.sh).
const tourSettings = mode === "tour" ? { FINSHOT_TEST_STRESS_DATA: "1", FINSHOT_ARENA_FIND_SECONDS: "4",
                                         FINSHOT_ARENA_PREPARE_SECONDS: "2", FINSHOT_ARENA_RUN_SECONDS: "6" } : {};
const server = spawn(finshot, ["serve", "--bind", "127.0.0.1", "--http-port", "0", "--game-port", "0", "--ws-port", "0", "--db", db],
                     { env: { ...process.env, FINSHOT_WEB_ROOT: webRoot, ...tourSettings }, stdio: ["ignore", "pipe", "pipe"] });
let serverOutput = "";
const address = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error("finshot serve printed no address within 60 s:\n" + serverOutput)), 60000);
  const read = (chunk) => {
    serverOutput += chunk;
    const m = serverOutput.match(/play in a browser: (\S+)/);
    if (m && serverOutput.includes("ready")) { clearTimeout(timer); resolve(m[1]); }
  };
  server.stdout.on("data", read);
  server.stderr.on("data", read);
  server.on("exit", (code) => { clearTimeout(timer); reject(new Error(`finshot serve ended (${code}):\n` + serverOutput)); });
});
console.log("page at " + address);

const browser = await chromium.launch({
  executablePath: process.env.FINSHOT_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // WebGL in software, as on a machine without a GPU.
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
// Runs a script in a fresh page (a browser profile of its own: a new guest) to its end.
async function RunScript(query) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  const events = [], pageErrors = [];
  let ended = null;
  page.on("pageerror", (e) => pageErrors.push(e.message));
  page.on("console", (message) => {
    const text = message.text();
    if (text.startsWith("finshot: the game ended")) ended = text;
    if (text.startsWith("{")) try { events.push(JSON.parse(text)); } catch {}
  });
  await page.goto(address + query);
  const deadline = Date.now() + 150000;
  while (!ended && Date.now() < deadline && !pageErrors.length) await page.waitForTimeout(250);
  await page.close();
  return { events, pageErrors, ended };
}

// The desktop tour's party (tests/cli/tour-*.bot): two players in the gem room it visits and
// one who accepts its arena invitation; a party for each language, as each tour invites.
const cliDir = process.env.FINSHOT_TOUR_PARTY_DIR;
function StartTourParty(language) {
  const http = serverOutput.match(/listening: HTTP API .*:(\d+)\//)[1];
  const game = serverOutput.match(/listening: game server\s+tcp:\/\/.*:(\d+)\s/)[1];
  return ["sit1", "sit2", "accept"].map((bot) => {
    const home = join(work, `${bot}-${language}`);
    mkdirSync(home, { recursive: true });
    return spawn(finshot, ["bot", "--host", "127.0.0.1", "--http-port", http, "--game-port", game,
                           "--device-id", `web-tour-${bot}-${language}`, "--settings", join(home, "settings.json"),
                           "--script", join(cliDir, `tour-${bot.replace(/\d$/, "")}.bot`)],
                 { env: { ...process.env, XDG_CONFIG_HOME: home }, stdio: "ignore" });
  });
}

let exitCode = 1;
try {
  if (mode === "tour") {
    for (const language of ["en", "vi"]) {
      const party = StartTourParty(language);
      const run = await RunScript(`?script=tour&layout=1&language=${language}&var=players=3`);
      for (const bot of party) bot.kill("SIGTERM");
      const bad = run.events.filter((e) => e.event === "layout" || e.event === "error");
      check(run.pageErrors.length === 0, `${language}: no script errors in the page ${run.pageErrors.join("; ")}`);
      check(run.ended === "finshot: the game ended: goal reached", `${language}: the tour reached its goal (${run.ended || "it did not end"})`);
      check(bad.length === 0, `${language}: every stop passes the layout check` + (bad.length ? ": " + bad.map((e) => JSON.stringify(e)).join("\n  ") : ""));
      check(run.events.filter((e) => e.event === "scene").length >= 3, `${language}: the tour went through the scenes`);
    }
    exitCode = failures.length ? 1 : 0;
  } else {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  const events = [];
  const pageErrors = [];
  let ended = null;
  let signedInAt = null, signInScreenAt = null;
  let screenshot = null, roomFps = null;
  let ownBullets = 0;
  let user = null;
  const started = Date.now();
  page.on("pageerror", (e) => pageErrors.push(e.message));
  page.on("console", async (message) => {
    const text = message.text();
    if (text.startsWith("finshot: the game ended")) ended = text;
    if (!text.startsWith("{")) return;
    let event;
    try { event = JSON.parse(text); } catch { return; }
    events.push(event);
    if (event.event === "sign_in_panel" && signInScreenAt === null) signInScreenAt = Date.now() - started;
    if (event.event === "signed_in" && signedInAt === null) { signedInAt = Date.now() - started; user = event.user; }
    // The picture of the room: once a few of its own shots are in the water.
    if (event.event === "bullet" && event.shooter === user && ++ownBullets === 8 && !screenshot) {
      screenshot = page.screenshot({ path: join(work, "room.png") }).catch((e) => { pageErrors.push("screenshot: " + e.message); return null; });
      roomFps = page.evaluate(() => window.finshotFps).catch(() => 0);
    }
  });

  // Twenty seconds of fire, so a kill comes in any ordinary run.
  await page.goto(`${address}?script=coin-room&var=seconds=20`);
  const deadline = Date.now() + 150000;
  while (!ended && Date.now() < deadline && !pageErrors.length) await page.waitForTimeout(250);
  const fps = roomFps ? await roomFps : 0;
  const all = (name) => events.filter((e) => e.event === name);

  check(pageErrors.length === 0, "no script errors in the page" + (pageErrors.length ? ": " + pageErrors.join("; ") : ""));
  check(ended === "finshot: the game ended: goal reached", `the script reached its goal (${ended || "it did not end"})`);
  check(all("error").length === 0, "no error events" + (all("error").length ? ": " + JSON.stringify(all("error")) : ""));
  check(!!user, "signed in as a guest" + (user ? ` (${user})` : ""));
  const entered = all("room_entered")[0];
  check(entered && entered.room === "coin", "entered a coin room");
  const shots = all("shot").length;
  const echoes = all("bullet").filter((b) => b.shooter === user).length;
  check(shots > 0, `fired (${shots} shots)`);
  check(echoes === shots, `every shot echoed as its own bullet (${echoes} of ${shots})`);
  const kills = all("kill").filter((k) => k.shooter === user);
  check(kills.length > 0, `killed fish (${kills.length})`);

  // ---- the server's own record of the page's player ----
  const query = spawnSync("python3", ["-c", `
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
row = c.execute("SELECT id, gem FROM accounts WHERE user_name = ?", (sys.argv[2],)).fetchone()
ledger = dict((r, n) for r, n in c.execute("SELECT reason, COUNT(*) FROM ledger WHERE account_id = ? GROUP BY reason", (row[0],))) if row else {}
print(json.dumps({"account": row is not None, "gem": row[1] if row else None, "ledger": ledger}))
`, db, user || ""], { encoding: "utf8" });
  const record = query.status === 0 ? JSON.parse(query.stdout) : { account: false, ledger: {}, error: query.stderr };
  check(record.account, "the database has the page's account" + (record.error ? ": " + record.error : ""));
  check((record.ledger.shot || 0) === shots, `the ledger has a row for every shot (${record.ledger.shot || 0} of ${shots})`);
  check((record.ledger.kill || 0) + (record.ledger.room_prize || 0) + (record.ledger.jackpot || 0) >= kills.length,
        `the ledger has the kills' wins (${JSON.stringify(record.ledger)})`);
  const left = all("room_left")[0];
  check(left && record.gem === left.gem, `the balance shown on leaving is the ledger's (${left && left.gem} and ${record.gem})`);

  // ---- the picture: a room with fish is many colours, a blank or failed canvas is one ----
  const png = screenshot ? await screenshot : null;
  check(!!png, "a screenshot of the room was taken");
  if (png) {
    const picture = await browser.newPage();
    const stats = await picture.evaluate(async (data) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      const px = g.getImageData(0, 0, image.width, image.height).data;
      const counts = new Map();
      for (let i = 0; i < px.length; i += 4) {
        const key = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      const total = px.length / 4;
      return { colours: counts.size, commonest: Math.max(...counts.values()) / total };
    }, png.toString("base64"));
    check(stats.colours >= 200 && stats.commonest < 0.5,
          `the screenshot is a room (${stats.colours} colours, the commonest covers ${(stats.commonest * 100).toFixed(1)}%)`);
  }

  // ---- the figures ----
  const wasm = readFileSync(join(webRoot, "finshot.wasm"));
  const figures = {
    wasmBytes: wasm.length,
    wasmGzipBytes: gzipSync(wasm, { level: 9 }).length,
    dataBytes: statSync(join(webRoot, "finshot.data")).size,
    signInScreenMs: signInScreenAt,
    signedInMs: signedInAt,
    framesPerSecond: Math.round(fps * 10) / 10,
  };
  writeFileSync(join(work, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log("figures: " + JSON.stringify(figures));
  if (failures.length) {
    console.log("the page's events:");
    for (const e of events.filter((e) => !["shot", "bullet", "balance", "jackpot"].includes(e.event))) console.log("  " + JSON.stringify(e));
    console.log("the server said:\n" + serverOutput);
  }

  // Every rankings table through the lobby's buttons: each press lands on its button.
  const rank = await RunScript("?script=rank");
  const rankErrors = rank.events.filter((e) => e.event === "error");
  check(rank.pageErrors.length === 0, "rank: no script errors in the page " + rank.pageErrors.join("; "));
  check(rank.ended === "finshot: the game ended: goal reached" && rankErrors.length === 0,
        `the rankings script pressed its way through the lobby (${rank.ended || "it did not end"}) ${rankErrors.map((e) => e.reason).join("; ")}`);
  if (rank.ended !== "finshot: the game ended: goal reached" || rankErrors.length)
    for (const e of rank.events.filter((e) => !["shot", "bullet", "balance", "jackpot", "fish"].includes(e.event))) console.log("  rank: " + JSON.stringify(e));
  exitCode = failures.length ? 1 : 0;
  }
} finally {
  await browser.close();
  server.kill("SIGTERM");
}
console.log(`${exitCode === 0 ? "passed" : "failed"}: ${failures.length} of the checks failed`);
process.exit(exitCode);
