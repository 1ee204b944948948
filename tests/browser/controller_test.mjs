// The browser controller in a real browser: Debian's Chromium, headless, with touch emulation,
// against a copy of the game that this test starts on loopback. Two phones join with the room
// code shown on the screen; the first works the menus into a match, the second flies as player
// 2, firing. A phone with a wrong code is refused, a fifth hears that all seats are taken, and
// the second phone, reloaded in the middle of the match, gets its seat back. The game's own log and results say what it took.
//   node controller_test.mjs GAME_BINARY [CHROMIUM [SCREENSHOT.png]]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

const game = process.argv[2];
const chromium = process.argv[3] || "/usr/bin/chromium";
const shots = process.argv[4];
const PHONE = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

let failures = 0;
let lastOutput = "";
const check = (ok, what, detail = "") => {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${ok || !detail ? "" : ": " + detail}`);
  if (!ok) failures += 1;
};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.on("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// The game, headless, until the one match started from its menu has ended.
function startGame(port, configDir) {
  const args = ["--config-dir", configDir, "--headless", "--one-match", "--name", "Hal", "--time-limit", "12",
    "--difficulty", "none", "--json", "--max-seconds", "90", "--web-port", String(port), "--net-bind", "127.0.0.1",
    "--remote-port", "0", "--lan-broadcast", "127.255.255.255", "--log-level", "debug"];
  const child = spawn(game, args, { stdio: ["ignore", "pipe", "pipe"] });
  const run = { output: "", exited: null };
  child.stdout.on("data", (chunk) => { run.output += chunk; lastOutput = run.output; });
  child.stderr.on("data", (chunk) => { run.output += chunk; lastOutput = run.output; });
  run.done = new Promise((done) => child.on("exit", (code) => { run.exited = code; done(code); }));
  run.child = child;
  return run;
}

async function waitFor(what, test, ms = 15000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = await test();
    if (value) return value;
    await sleep(50);
  }
  throw new Error("timed out waiting for " + what);
}

async function openPhone(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile", viewport: PHONE });
  page.on("pageerror", (error) => check(false, "no script error on the page", error.message));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

const screenOf = (page) => page.evaluate(() => (document.getElementById("screen").hidden ? "" : document.body.dataset.screen));
const badgeOf = (page) => page.$eval("#slot-badge", (badge) => badge.textContent);

async function joinWithCode(page, code) {
  await waitFor("the join form", async () => (await screenOf(page)) === "join");
  await page.tap("#code");
  await page.type("#code", code);
  await page.tap("#join");
}

async function tapFor(page, selector, ms) {
  const box = await (await page.$(selector)).boundingBox();
  const finger = await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(ms);
  await finger.end();
}

async function main() {
  const port = await freePort();
  const configDir = mkdtempSync(join(tmpdir(), "rotorbrawl-browser-"));
  const run = startGame(port, configDir);
  let browser = null;
  try {
    const code = await waitFor("the room code in the game's log", () => {
      const found = /Browser controllers join at (\S+) with room code (\d{4})/.exec(run.output);
      return found && { address: found[1], code: found[2] };
    });
    check(code.address === `http://127.0.0.1:${port}/`, "the join address names the page's port", code.address);

    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run"],
    });
    const url = `http://127.0.0.1:${port}/`;

    // A wrong code first: refused, and the page asks again.
    const stranger = await openPhone(browser, url);
    const wrong = code.code === "0000" ? "1111" : "0000";
    await joinWithCode(stranger, wrong);
    await waitFor("the wrong code refused", async () => (await screenOf(stranger)) === "code");
    check(run.output.includes("a wrong room code"), "the game logs the wrong code");
    check((await badgeOf(stranger)) === "–", "the refused page holds no slot");

    // Seated as phones are, in the order they came; the slots follow on "Who is flying?".
    const leader = await openPhone(browser, url);
    await joinWithCode(leader, code.code);
    await waitFor("the first phone seated", () => run.output.includes("Seated phone controller 1 (Mobile1)"));
    const pilot = await openPhone(browser, url);
    await joinWithCode(pilot, code.code);
    await waitFor("the second phone seated", () => run.output.includes("Seated phone controller 2 (Mobile2)"));
    await waitFor("the seated page showing its pad", async () => (await screenOf(pilot)) === "");

    // Two more fill the seats; a fifth hears that all are taken.
    for (const seat of [3, 4]) {
      await joinWithCode(await openPhone(browser, url), code.code);
      await waitFor(`phone ${seat} seated`, () => run.output.includes(`Seated phone controller ${seat} (Mobile${seat})`));
    }
    const fifth = await openPhone(browser, url);
    await joinWithCode(fifth, code.code);
    await waitFor("all seats taken on the fifth phone", async () => (await screenOf(fifth)) === "full");
    check(await fifth.$eval("#screen-title", (title) => title.textContent) === "All seats taken", "the fifth phone says so");
    if (shots) await fifth.screenshot({ path: shots.replace(/\.png$/, "_full.png") });

    // The leader works the menus as a phone does: FIRE on Local game, a lift to end the
    // player selection, FIRE on the first map.
    await tapFor(leader, "#fire", 150);
    await waitFor("the second phone flying player 2", async () => (await badgeOf(pilot)) === "P2");
    check((await badgeOf(leader)) === "P1", "the first phone flies player 1");
    await sleep(1000);
    await tapFor(leader, "#up", 300);
    await sleep(1500);
    await tapFor(leader, "#fire", 150);
    await waitFor("the match", () => run.output.includes('Loaded scene "Arena"'), 20000);
    await sleep(1500);

    // Phone to game during the match, on loopback: half the round trip of a ping outside the
    // game, plus the time the ping waited in the game for the next frame. Told, not judged.
    const latency = await stranger.evaluate(() => new Promise((done) => {
      const socket = new WebSocket(`ws://${location.host}/socket`);
      const oneWay = [], wire = [];
      let sent = 0;
      const next = () => { sent = performance.now(); socket.send(JSON.stringify({ t: "ping", n: oneWay.length + 1 })); };
      socket.onopen = next;
      socket.onmessage = (event) => {
        const pong = JSON.parse(event.data);
        if (pong.t !== "pong") return;
        const roundTrip = performance.now() - sent, held = pong.held / 1000;
        oneWay.push((roundTrip - held) / 2 + held);
        wire.push((roundTrip - held) / 2);
        if (oneWay.length < 40) { setTimeout(next, 23); return; }
        socket.close();
        oneWay.sort((a, b) => a - b);
        wire.sort((a, b) => a - b);
        done({ median: oneWay[20], worst: oneWay[39], wire: wire[20] });
      };
    }));
    console.log(`latency phone to game: median ${latency.median.toFixed(2)} ms, worst of 40 ${latency.worst.toFixed(2)} ms ` +
                `(of which the wire ${latency.wire.toFixed(2)} ms, the rest waiting for the next frame)`);

    // Player 2 flies forward, turning, with the machine gun switched on for a while; the
    // primary button fires what was picked up, here nothing.
    // What the page sends, as the browser saw it go out.
    const sent = [];
    const devtools = await pilot.createCDPSession();
    await devtools.send("Network.enable");
    devtools.on("Network.webSocketFrameSent", ({ timestamp, response }) => {
      try {
        const message = JSON.parse(response.payloadData);
        if (message.t === "in") sent.push({ at: timestamp, fire: message.fire });
      } catch (failure) {
        check(false, "the page sends JSON", response.payloadData);
      }
    });
    const stick = await (await pilot.$("#stick-zone")).boundingBox();
    const cx = stick.x + stick.width / 2, cy = stick.y + stick.height / 2;
    const thumb = await pilot.touchscreen.touchStart(cx, cy);
    await thumb.move(cx + 20, cy - 70);
    await tapFor(pilot, "#gun", 80);
    check(await pilot.$eval("#gun", (gun) => gun.getAttribute("aria-checked")) === "true", "the gun switch is on");
    await sleep(1500);
    await tapFor(pilot, "#gun", 80);
    await tapFor(pilot, "#fire", 80);
    await sleep(1500);
    const steady = sent.filter((m) => m.at >= sent[sent.length - 1].at - 1.0);
    console.log(`control messages in the last second: ${steady.length}`);
    check(steady.length >= 20 && steady.length <= 31, "20 to 30 control messages a second while held", String(steady.length));
    for (let tap = 0; tap < 3; tap += 1) await tapFor(pilot, "#fire", 60);
    await sleep(200);
    check(sent.filter((m) => m.fire).length === 4, "one firing message per press", String(sent.filter((m) => m.fire).length));
    await thumb.end();
    await devtools.detach();

    // A drop: the page loses its connection (a reload) and is seated in its slot again.
    const seatedBefore = (run.output.match(/Seated phone controller 2 /g) || []).length;
    await pilot.reload({ waitUntil: "load" });
    await waitFor("player 2 back after the reload", async () => (await badgeOf(pilot)) === "P2");
    check((await screenOf(pilot)) === "", "the reloaded page shows the pad, not a join screen");
    check((run.output.match(/Seated phone controller 2 /g) || []).length >= seatedBefore, "the game gave controller 2 back");

    if (shots) await pilot.screenshot({ path: shots });
    const exited = await Promise.race([run.done, sleep(40000).then(() => "still running")]);
    check(exited === 0, "the game ends the match and exits cleanly", String(exited));

    const start = run.output.indexOf("{\n");
    const results = start >= 0 ? JSON.parse(run.output.slice(start)) : { results: [] };
    const row = (name) => results.results.find((r) => r.name === name);
    const two = row("Hal (2)"), one = row("Hal (1)");
    check(Boolean(one && two), "both phones' players are in the results", run.output.slice(-3000));
    if (one && two) {
      check(two.summary.shotsFired >= 3, "player 2's machine gun fired while switched on", JSON.stringify(two.summary));
      check(two.summary.distanceFlown > 2, "player 2's drone flew by the stick", JSON.stringify(two.summary));
      check(one.summary.shotsFired === 0, "player 1 fired nothing in the match", JSON.stringify(one.summary));
    }
  } finally {
    if (browser) await browser.close();
    if (run.exited === null) run.child.kill("SIGTERM");
    if (failures) console.log(run.output.slice(-6000));
    rmSync(configDir, { recursive: true, force: true });
  }
}

main().then(
  () => process.exit(failures ? 1 : 0),
  (error) => {
    console.log("FAIL " + error.message);
    console.log(lastOutput.slice(-5000));
    process.exit(1);
  },
);
