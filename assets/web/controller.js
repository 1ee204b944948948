// The browser controller: a phone's browser as a gamepad for the game on the big screen.
// It talks to the game that served it over one WebSocket: it asks for a seat with the room
// code shown on the screen (or the key of the seat it had), then sends its controls 25 times
// a second and once more on every press and release, so that no tap falls between two.
"use strict";

(() => {
  const SEND_EVERY_MS = 40;
  const PING_EVERY_MS = 2000;
  const RETRY_FIRST_MS = 250;
  const RETRY_MOST_MS = 3000;
  const SLOW_PING_MS = 50;
  const TILT_FULL = 3.4; // m/s² of lean, about 20°, for a full push
  const STORE = "rotorbrawl.controller";

  const $ = (id) => document.getElementById(id);

  // ---- Texts ---------------------------------------------------------------------------
  let texts = {};
  const t = (id, value) => {
    const text = texts[id] ?? id;
    return value === undefined ? text : text.replace("%1", value);
  };

  async function loadTexts() {
    try {
      const response = await fetch("strings.json", { cache: "no-store" });
      const all = await response.json();
      const wanted = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"])
        .map((language) => String(language).slice(0, 2).toLowerCase());
      const language = wanted.find((code) => all[code]) || "en";
      texts = Object.assign({}, all.en, all[language]);
      document.documentElement.lang = language;
    } catch (failure) {
      texts = {};
    }
    for (const element of document.querySelectorAll("[data-text]")) element.textContent = t(element.dataset.text);
  }

  // ---- What this tab remembers: its seat survives a reload, not the tab ---------------
  const memory = (() => {
    try {
      return JSON.parse(sessionStorage.getItem(STORE) || "{}") || {};
    } catch (failure) {
      return {};
    }
  })();
  const remember = () => {
    try {
      sessionStorage.setItem(STORE, JSON.stringify(memory));
    } catch (failure) {
      // A private tab may keep nothing; the seat is then only kept while the page is open.
    }
  };

  // The QR code's address carries the room code; it leaves the address bar at once.
  function takeCodeFromAddress() {
    const found = /(?:^#|&)code=(\d{4})(?:&|$)/.exec(location.hash);
    if (!found) return;
    memory.code = found[1];
    remember();
    history.replaceState(null, "", location.pathname);
  }

  // ---- Screens -----------------------------------------------------------------------
  const screens = {
    connecting: { icon: "busy", title: "connecting", text: "connecting_text" },
    reconnecting: { icon: "busy", title: "reconnecting", text: "reconnecting_text" },
    join: { title: "join_title", text: "join_text", form: true },
    code: { icon: "stop", title: "wrong_code", text: "wrong_code_text", form: true },
    round: { title: "new_round", text: "new_round_text", form: true },
    taken: { icon: "stop", title: "seat_taken", text: "seat_taken_text", retry: "take_back" },
    full: { icon: "full", title: "all_taken", text: "all_taken_text", retry: "try_again" },
    tries: { icon: "stop", title: "too_many", text: "too_many_text", retry: "try_again" },
    closed: { icon: "stop", title: "not_now", text: "not_now_text", retry: "try_again" },
  };

  function showScreen(name) {
    const screen = screens[name];
    document.body.dataset.screen = name;
    $("screen").hidden = false;
    $("screen-icon").className = "screen-icon" + (screen.icon ? " " + screen.icon : "");
    $("screen-title").textContent = t(screen.title);
    $("screen-text").textContent = t(screen.text);
    $("join-form").hidden = !screen.form;
    $("retry").hidden = !screen.retry;
    if (screen.retry) $("retry").textContent = t(screen.retry);
    if (screen.form) {
      $("code").value = "";
      $("code").focus({ preventScroll: true });
    }
  }

  function hideScreen() {
    document.body.dataset.screen = "pad";
    $("screen").hidden = true;
  }

  // ---- The link to the game ----------------------------------------------------------
  let socket = null;
  let seated = false;
  let everSeated = false;
  let keepTrying = true;
  let retryAfter = RETRY_FIRST_MS;
  let retryTimer = 0;
  let pings = new Map();
  let pingCount = 0;

  const send = (message) => {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
  };

  function connect() {
    clearTimeout(retryTimer);
    keepTrying = true;
    if (socket) return;
    showScreen(everSeated ? "reconnecting" : "connecting");
    const scheme = location.protocol === "https:" ? "wss" : "ws";
    const opened = new WebSocket(`${scheme}://${location.host}/socket`);
    socket = opened;
    opened.onopen = () => {
      retryAfter = RETRY_FIRST_MS;
      askForSeat();
    };
    opened.onmessage = (event) => {
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (failure) {
        return;
      }
      if (message && typeof message === "object") onMessage(message);
    };
    opened.onclose = () => {
      if (socket !== opened) return;
      socket = null;
      pings = new Map();
      $("ping").textContent = "";
      leaveSeat();
      if (!keepTrying) return;
      if (everSeated || document.body.dataset.screen === "connecting") showScreen(everSeated ? "reconnecting" : "connecting");
      retryTimer = setTimeout(connect, retryAfter);
      retryAfter = Math.min(retryAfter * 2, RETRY_MOST_MS);
    };
  }

  function askForSeat() {
    const join = { t: "join" };
    if (memory.index && memory.key) {
      join.index = memory.index;
      join.key = memory.key;
    }
    if (memory.code) join.code = memory.code;
    if (!join.key && !join.code) {
      showScreen("join");
      return;
    }
    if (!socket) {
      connect();
      return;
    }
    send(join);
  }

  function onMessage(message) {
    switch (message.t) {
      case "seat": return takeSeat(message);
      case "slot": return showSlot(message.slot, message.color);
      case "refused": return refused(String(message.why));
      case "pong": return showPing(message);
      default: return undefined;
    }
  }

  function takeSeat(message) {
    memory.index = message.index;
    memory.key = message.key;
    remember();
    seated = true;
    everSeated = true;
    showSlot(message.slot, message.color);
    hideScreen();
    startSending();
  }

  function leaveSeat() {
    seated = false;
    stopSending();
  }

  function refused(why) {
    leaveSeat();
    switch (why) {
      case "code":
        memory.code = null;
        remember();
        return showScreen("code");
      case "round":
        memory.index = memory.key = memory.code = null;
        remember();
        showSlot(0, "");
        return showScreen("round");
      case "taken":
        // The other page has the seat now; trying again by itself would take it back and forth.
        keepTrying = false;
        return showScreen("taken");
      case "full":
      case "tries":
      case "closed":
        return showScreen(why);
      default:
        return showScreen("closed");
    }
  }

  function showSlot(slot, color) {
    const root = document.documentElement.style;
    if (color && /^#[0-9a-fA-F]{6}$/.test(color)) {
      root.setProperty("--player", color);
    } else {
      root.removeProperty("--player");
    }
    const badge = $("slot-badge");
    if (slot >= 1 && slot <= 4) {
      badge.textContent = "P" + slot;
      $("seat-text").textContent = t("seat_player", slot);
    } else if (seated || memory.index) {
      badge.textContent = "–";
      $("seat-text").textContent = t("seat_phone", memory.index) + " · " + t("seat_waiting");
    } else {
      badge.textContent = "–";
      $("seat-text").textContent = t("seat_none");
    }
    document.body.dataset.slot = String(slot || 0);
  }

  function ping() {
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    pingCount += 1;
    pings.set(pingCount, performance.now());
    send({ t: "ping", n: pingCount });
  }

  function showPing(message) {
    const sent = pings.get(message.n);
    if (sent === undefined) return;
    pings.delete(message.n);
    const roundTrip = performance.now() - sent;
    const shown = $("ping");
    shown.textContent = Math.max(1, Math.round(roundTrip)) + " ms";
    shown.classList.toggle("slow", roundTrip > SLOW_PING_MS);
  }

  // ---- The controls ------------------------------------------------------------------
  const controls = { x: 0, y: 0, up: false, down: false, secondary: false };
  let sendTimer = 0;
  let sequence = 0;
  let buzz = true;

  const round3 = (value) => Math.round(value * 1000) / 1000;

  function sendControls(fire) {
    if (!seated) return;
    send({
      t: "in",
      x: round3(controls.x),
      y: round3(controls.y),
      up: controls.up,
      down: controls.down,
      fire: Boolean(fire),
      alt: controls.secondary,
      n: sequence++,
    });
  }

  function startSending() {
    stopSending();
    if (document.visibilityState === "hidden") return;
    sendControls(false);
    sendTimer = setInterval(() => sendControls(false), SEND_EVERY_MS);
  }

  function stopSending() {
    clearInterval(sendTimer);
    sendTimer = 0;
  }

  const vibrate = (ms) => {
    if (buzz && navigator.vibrate) navigator.vibrate(ms);
  };

  // A button held by one finger, whatever the others do.
  function holdButton(element, press, release) {
    let finger = null;
    const up = (event) => {
      if (finger !== event.pointerId) return;
      finger = null;
      element.classList.remove("down");
      release();
    };
    element.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (finger !== null) return;
      finger = event.pointerId;
      element.setPointerCapture(event.pointerId);
      element.classList.add("down");
      press();
    });
    element.addEventListener("pointerup", up);
    element.addEventListener("pointercancel", up);
    element.addEventListener("lostpointercapture", up);
    element.addEventListener("contextmenu", (event) => event.preventDefault());
  }

  function wireButtons() {
    holdButton($("up"), () => { controls.up = true; vibrate(8); sendControls(false); },
                        () => { controls.up = false; sendControls(false); });
    holdButton($("down"), () => { controls.down = true; vibrate(8); sendControls(false); },
                          () => { controls.down = false; sendControls(false); });
    holdButton($("fire"), () => { vibrate(18); sendControls(true); }, () => sendControls(false));
    holdButton($("gun"), () => {
      controls.secondary = !controls.secondary;
      $("gun").setAttribute("aria-checked", String(controls.secondary));
      vibrate(controls.secondary ? 14 : 6);
      sendControls(false);
    }, () => {});
  }

  // The stick: where the thumb lands is its centre.
  function wireStick() {
    const zone = $("stick-zone");
    const base = $("stick-base");
    const knob = $("stick-knob");
    let finger = null;
    let centre = { x: 0, y: 0 };

    const reach = () => base.offsetWidth * 0.31;
    const place = (dx, dy) => {
      knob.style.setProperty("--knob-x", dx + "px");
      knob.style.setProperty("--knob-y", dy + "px");
    };

    function move(event) {
      const limit = reach();
      let dx = event.clientX - centre.x;
      let dy = event.clientY - centre.y;
      const length = Math.hypot(dx, dy);
      if (length > limit) {
        dx *= limit / length;
        dy *= limit / length;
      }
      place(dx, dy);
      controls.x = dx / limit;
      controls.y = -dy / limit;
    }

    function release(event) {
      if (finger !== event.pointerId) return;
      finger = null;
      zone.classList.remove("held");
      base.style.removeProperty("--base-x");
      base.style.removeProperty("--base-y");
      place(0, 0);
      controls.x = controls.y = 0;
      sendControls(false);
    }

    zone.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (finger !== null || tilt.on) return;
      finger = event.pointerId;
      zone.setPointerCapture(event.pointerId);
      zone.classList.add("held");
      const box = zone.getBoundingClientRect();
      const half = base.offsetWidth / 2;
      const x = Math.min(Math.max(event.clientX - box.left, half), box.width - half);
      const y = Math.min(Math.max(event.clientY - box.top, half), box.height - half);
      base.style.setProperty("--base-x", x + "px");
      base.style.setProperty("--base-y", y + "px");
      centre = { x: box.left + x, y: box.top + y };
      move(event);
      sendControls(false);
    });
    zone.addEventListener("pointermove", (event) => {
      if (finger === event.pointerId) move(event);
    });
    zone.addEventListener("pointerup", release);
    zone.addEventListener("pointercancel", release);
    zone.addEventListener("lostpointercapture", release);
  }

  // ---- Tilt: only where the browser lets a page read the motion (a secure page) --------
  const tilt = { on: false, neutral: null };
  const tiltAllowed = () => window.isSecureContext && "DeviceMotionEvent" in window;

  // The lean of the phone as the player sees the screen: x to the right, y up.
  function screenLean(gravity) {
    const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    switch ((angle + 360) % 360) {
      case 90: return { x: -gravity.y, y: gravity.x };
      case 180: return { x: -gravity.x, y: -gravity.y };
      case 270: return { x: gravity.y, y: -gravity.x };
      default: return { x: gravity.x, y: gravity.y };
    }
  }

  function onMotion(event) {
    const gravity = event.accelerationIncludingGravity;
    if (!tilt.on || !gravity || gravity.x === null) return;
    const lean = screenLean(gravity);
    if (!tilt.neutral) tilt.neutral = lean;
    const clamp = (value) => Math.max(-1, Math.min(1, value));
    controls.x = clamp(-(lean.x - tilt.neutral.x) / TILT_FULL);
    controls.y = clamp((lean.y - tilt.neutral.y) / TILT_FULL);
    const size = $("tilt-mark").offsetWidth * 0.37;
    $("tilt-dot").style.setProperty("--knob-x", controls.x * size + "px");
    $("tilt-dot").style.setProperty("--knob-y", -controls.y * size + "px");
  }

  async function setTilt(on) {
    if (on && typeof DeviceMotionEvent.requestPermission === "function") {
      try {
        if ((await DeviceMotionEvent.requestPermission()) !== "granted") on = false;
      } catch (failure) {
        on = false;
      }
    }
    tilt.on = on;
    tilt.neutral = null;
    $("tilt").checked = on;
    $("stick-base").hidden = on;
    $("tilt-mark").hidden = !on;
    controls.x = controls.y = 0;
    if (on) {
      window.addEventListener("devicemotion", onMotion);
    } else {
      window.removeEventListener("devicemotion", onMotion);
    }
  }

  function wireSettings() {
    const allowed = tiltAllowed();
    $("tilt-option").hidden = !allowed;
    $("tilt-unavailable").hidden = allowed;
    $("tilt").addEventListener("change", (event) => setTilt(event.target.checked));
    $("buzz").addEventListener("change", (event) => { buzz = event.target.checked; });
    $("settings-open").addEventListener("click", () => { $("settings").hidden = false; });
    $("settings-close").addEventListener("click", () => { $("settings").hidden = true; });
  }

  // ---- Joining -----------------------------------------------------------------------
  // A joining tap may take the whole screen, turned sideways, where the browser allows it.
  function goFullScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .catch(() => {});
  }

  function wireJoining() {
    $("code").addEventListener("input", (event) => {
      event.target.value = event.target.value.replace(/\D/g, "").slice(0, 4);
    });
    $("join-form").addEventListener("submit", (event) => {
      event.preventDefault();
      const code = $("code").value.replace(/\D/g, "");
      if (code.length !== 4) {
        $("code").focus();
        return;
      }
      memory.code = code;
      remember();
      goFullScreen();
      showScreen(everSeated ? "reconnecting" : "connecting");
      askForSeat();
    });
    $("retry").addEventListener("click", () => {
      goFullScreen();
      if (!socket) {
        connect();
        return;
      }
      showScreen("connecting");
      askForSeat();
    });
  }

  // A phone put away lets its drone hover rather than fly on with the last push.
  function wireVisibility() {
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") {
        controls.x = controls.y = 0;
        controls.up = controls.down = false;
        sendControls(false);
        stopSending();
      } else if (seated) {
        startSending();
      }
    });
  }

  async function start() {
    takeCodeFromAddress();
    await loadTexts();
    showSlot(0, "");
    wireButtons();
    wireStick();
    wireSettings();
    wireJoining();
    wireVisibility();
    setInterval(ping, PING_EVERY_MS);
    connect();
  }

  start();
})();
