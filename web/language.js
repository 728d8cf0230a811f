// The page in the visitor's language: Russian for a visitor whose browser prefers Russian to
// English (navigator.languages), English otherwise; ?lang=ru or ?lang=en in the address
// decides instead, and the page's links to itself (the run's link, the search's times) keep
// it. Loaded first, before the page is parsed: <html lang> says the language, and every text
// of the page, the parser's and the one the scripts write later, is put in Russian as it
// arrives, so that a screen reader never meets the English. The program's own output (the
// prompt, its result line and its reports, marked lang="ru" or plain) is never touched: no
// text of the dictionary is one of its lines.
"use strict";

(() => {
  const chosen = new URLSearchParams(location.search).get("lang");
  const fromBrowser = () => {
    for (const tag of navigator.languages ?? [navigator.language ?? ""]) {
      const primary = String(tag).toLowerCase().split("-")[0];
      if (primary === "ru" || primary === "en") return primary;
    }
    return "en";
  };
  const language = chosen === "ru" || chosen === "en" ? chosen : fromBrowser();
  window.mcpiLanguage = language;
  document.documentElement.lang = language;

  // Russian plural: the form for 1, for 2 to 4 and for 5 and more (11 to 14 take the last).
  const plural = (n, one, few, many) => {
    const ten = n % 10;
    const hundred = n % 100;
    if (ten === 1 && hundred !== 11) return one;
    if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14)) return few;
    return many;
  };
  const points = (n) => plural(Number(n), "точки", "точек", "точек");
  const pointsAfter = (n) => plural(Number(n), "точке", "точкам", "точкам");

  // Whole texts, by the English with its blanks run together.
  const russian = new Map([
    ["mcpi: a Monte-Carlo estimate of pi", "mcpi: оценка числа пи методом Монте-Карло"],
    [
      "A Monte-Carlo estimate of pi in the browser: type a number of points N and get the estimate exactly as the console program mcpi gives it, with pictures of the run.",
      "Оценка числа пи методом Монте-Карло в браузере: наберите число точек N и получите оценку в точности такую, как её даёт консольная программа mcpi, с картинками запуска.",
    ],
    [
      "A Monte-Carlo estimate of pi: type a number of points N and press Enter; after the result, Enter once more. Ctrl-C stops the program (or copies, when text is selected), Ctrl-Z types the end-of-text character.",
      "Оценка числа пи методом Монте-Карло: наберите число точек N и нажмите Enter; после результата нажмите Enter ещё раз. Ctrl-C останавливает программу (или копирует, если выделен текст), Ctrl-Z вводит символ конца текста.",
    ],
    ["Console", "Консоль"],
    ["Program output", "Вывод программы"],
    ["Loading the program…", "Программа загружается…"],
    [
      "Console input: type a line, Enter ends it",
      "Ввод консоли: наберите строку, Enter её заканчивает",
    ],
    [
      "The program needs JavaScript, which this browser has turned off.",
      "Программе нужен JavaScript, а в этом браузере он выключен.",
    ],
    ["Ctrl-C: stop the program", "Ctrl-C: остановить программу"],
    ["Ctrl-Z: type the end-of-text character", "Ctrl-Z: ввести символ конца текста"],
    ["Seed", "Зерно"],
    ["S or HH:MM:SS.hh", "S или HH:MM:SS.hh"],
    [
      "where the generator starts: a seed S from 0 to 4294967295, or the time of day HH:MM:SS.hh whose seed the program would make then (",
      "откуда начинает генератор: зерно S от 0 до 4294967295 или время суток HH:MM:SS.hh, зерно которого программа сделала бы тогда (",
    ],
    ["); empty: the browser's clock.", "); пусто: часы браузера."],
    ["A new value starts a new run.", "Новое значение начинает новый запуск."],
    ["Run again", "Запустить снова"],
    ["Link to this run", "Ссылка на этот запуск"],
    ["Copy link", "Копировать ссылку"],
    ["Link copied", "Ссылка скопирована"],
    [
      "The browser did not allow copying: use the link.",
      "Браузер не разрешил копирование: воспользуйтесь ссылкой.",
    ],
    ["The run in pictures", "Запуск в картинках"],
    ["The run's points", "Точки запуска"],
    ["inside or on the circle,", "внутри круга или на его границе,"],
    ["outside", "снаружи"],
    ["The running estimate", "Текущая оценка"],
    ["When was this run?", "Когда был этот запуск?"],
    [
      "The program seeds itself from the time of day. Give N and a line it printed, and the page finds every time of day, from 00:00:00.00 to 23:59:59.99, whose run prints that line (",
      "Программа берёт зерно из времени суток. Задайте N и строку, которую она напечатала, и страница найдёт все времена суток, от 00:00:00.00 до 23:59:59.99, запуск из которых печатает эту строку (",
    ],
    [
      "). Each time is a link that replays its run.",
      "). Каждое время — ссылка, которая повторяет его запуск.",
    ],
    ["Printed line", "Напечатанная строка"],
    ["Search", "Искать"],
    ["Cancel", "Отменить"],
    ["Share of the day searched", "Просмотренная доля суток"],
    ["Times of day that give the line", "Времена суток, которые дают эту строку"],
    [
      "No run can start: the console above says why.",
      "Запуск невозможен: почему, сказано в консоли выше.",
    ],
    [
      "No search can start: the console above says why.",
      "Поиск невозможен: почему, сказано в консоли выше.",
    ],
    [
      "Loading the table that a run of more than 18432 points needs…",
      "Загружается таблица, нужная запуску больше чем по 18432 точкам…",
    ],
    [
      "This browser cannot run the program: it has no WebAssembly. Open the page in a browser that has it.",
      "Этот браузер не может запустить программу: в нём нет WebAssembly. Откройте страницу в браузере, где он есть.",
    ],
  ]);

  // Texts with values: the English as a pattern, and the Russian made from its parts.
  const patterns = [
    [/^Exit status (\d+)$/, (s) => `Код возврата ${s}`],
    [
      /^The page cannot start: (.+) did not load\. Reload the page to try again\.$/,
      (f) =>
        `Страница не может начать работу: не загрузилось ${f}. Перезагрузите страницу, чтобы попробовать снова.`,
    ],
    [
      /^The table that a run of more than 18432 points needs did not load \((.*)\)\. Reload the page to try again\.$/,
      (r) =>
        `Таблица, нужная запуску больше чем по 18432 точкам, не загрузилась (${r}). Перезагрузите страницу, чтобы попробовать снова.`,
    ],
    [
      /^The program cannot run where the page was opened: (.*)\. Serve the page's folder from a web server, or open it in another browser\.$/,
      (r) =>
        `Программа не может работать там, где открыта страница: ${r}. Отдавайте папку страницы с веб-сервера или откройте её в другом браузере.`,
    ],
    [
      /^“(.*)” is neither a seed from 0 to 4294967295 nor a time of day HH:MM:SS\.hh, so this run reads the browser's clock\.$/s,
      (v) =>
        `«${v}» — ни зерно от 0 до 4294967295, ни время суток HH:MM:SS.hh, поэтому этот запуск берёт часы браузера.`,
    ],
    [/^first (\d+) of (\d+) points$/, (c, n) => `первые ${c} из ${n} ${points(n)}`],
    [/^no points \(N = (-?\d+)\)$/, (n) => `нет точек (N = ${n})`],
    [/^(\d+) points$/, (n) => `${n} ${points(n)}`],
    [
      /^(.+), (\d+) inside or on the circle, (\d+) outside$/,
      (shown, i, o) => `${translate(shown)}, ${i} внутри круга или на его границе, ${o} снаружи`,
    ],
    [
      /^4 · hits\(n\) \/ n for n from 1 to (\d+), at (\d+) values of n; seed (\d+)( \(clock (.+)\))?$/,
      (n, k, seed, _, clock) =>
        `4 · hits(n) / n при n от 1 до ${n}, в ${k} значениях n; зерно ${seed}${clock ? ` (время ${clock})` : ""}`,
    ],
    [
      /^running estimate after (\d+) points, (\d+) inside: (.*?)(; (\d+) of its (\d+) values lie outside the range shown, (\S+) to (\S+), and are not drawn)?$/,
      (n, h, result, cut, out, all, low, high) =>
        `текущая оценка по ${n} ${pointsAfter(n)}, ${h} внутри: ${result}${cut ? `; ${out} из ${all} её значений лежат вне показанных пределов, от ${low} до ${high}, и не нарисованы` : ""}`,
    ],
    [
      /^“(.*)” is not a number of points: N is a whole number from 1 to 2147483647\.$/s,
      (n) => `«${n}» — не число точек: N — целое число от 1 до 2147483647.`,
    ],
    [
      /^No run of (\d+) points prints “(.*)”: give the estimate as printed, such as 3\.14159600000, or the whole line PI= {2}3\.14159600000\.$/s,
      (n, l) =>
        `Ни один запуск по ${n} ${pointsAfter(n)} не печатает «${l}»: задайте оценку, как она напечатана, например 3.14159600000, или всю строку PI=  3.14159600000.`,
    ],
    [
      /^Searching the whole day with (\d+) workers?…$/,
      (w) => `Поиск по всем суткам в ${w} ${plural(Number(w), "потоке", "потоках", "потоках")}…`,
    ],
    [/^(\d+) %$/, (p) => `${p} %`],
    [
      /^(\d+) % of the day searched, (\d+) found so far\.$/,
      (p, f) => `Просмотрено ${p} % суток, пока найдено ${f}.`,
    ],
    [
      /^No time of day gives this line with N = (\d+) \(searched in (\S+) s\)\.$/,
      (n, s) => `Ни одно время суток не даёт эту строку при N = ${n} (поиск занял ${s} с).`,
    ],
    [
      /^(\d+) times? of day gives? this line with N = (\d+): (\S+) % of the day \(searched in (\S+) s\)\. Each replays its run\.$/,
      (c, n, share, s) =>
        `${c} ${plural(Number(c), "время", "времени", "времён")} суток ${plural(Number(c), "даёт", "дают", "дают")} эту строку при N = ${n}: ${share} % суток (поиск занял ${s} с). Каждое повторяет свой запуск.`,
    ],
    [/^Cancelled after (\d+) % of the day\.$/, (p) => `Отменено после ${p} % суток.`],
    [
      /^This browser does not let the page start the search's workers here( \((.*)\))?, so it cannot search\. Serve the page's folder from a web server, or open it in another browser\.$/,
      (_, r) =>
        `Этот браузер не даёт странице запустить здесь потоки поиска${r ? ` (${r})` : ""}, поэтому искать она не может. Отдавайте папку страницы с веб-сервера или откройте её в другом браузере.`,
    ],
    [
      /^The search needs the program's table, which did not load \((.*)\)\. Reload the page to try again\.$/,
      (r) =>
        `Поиску нужна таблица программы, а она не загрузилась (${r}). Перезагрузите страницу, чтобы попробовать снова.`,
    ],
    [
      /^The search stopped: a worker failed \((.*)\)\. Search again to retry\.$/,
      (r) => `Поиск остановлен: поток отказал (${r}). Начните поиск снова, чтобы повторить.`,
    ],
    [/^Show (\d+) more$/, (c) => `Показать ещё ${c}`],
  ];

  // `text` in Russian, or null when the page has no such text (the program's own lines).
  function translate(text) {
    const key = text.replace(/\s+/g, " ").trim();
    if (key === "") return null;
    const whole = russian.get(key);
    if (whole !== undefined) return whole;
    for (const [pattern, make] of patterns) {
      const parts = pattern.exec(key);
      if (parts) return make(...parts.slice(1));
    }
    return null;
  }

  // Sets `text` in Russian where the page has it, keeping its blanks around it.
  function inRussian(text) {
    const translated = translate(text);
    if (translated === null) return text;
    return text.match(/^\s*/)[0] + translated + text.match(/\s*$/)[0];
  }

  const attributes = ["aria-label", "placeholder", "title", "alt", "content", "aria-valuetext"];
  const translatedText = new WeakSet();

  function translateNode(node) {
    if (node.nodeType === Node.TEXT_NODE) {
      if (translatedText.has(node)) return;
      // What is marked Russian in the page is the program's prompt.
      const parent = node.parentElement;
      if (!parent || parent.closest("script, style")) return;
      const marked = parent.closest("[lang]");
      if (marked && marked !== document.documentElement && marked.lang === "ru") return;
      const text = inRussian(node.data);
      translatedText.add(node);
      if (text !== node.data) node.data = text;
      return;
    }
    if (node.nodeType !== Node.ELEMENT_NODE) return;
    translateAttributes(node);
    for (const child of node.childNodes) translateNode(child);
  }

  function translateAttributes(element) {
    for (const name of attributes) {
      if (name === "content" && element.getAttribute("name") !== "description") continue;
      const value = element.getAttribute(name);
      if (value === null) continue;
      const text = inRussian(value);
      if (text !== value) element.setAttribute(name, text);
    }
  }

  // A link to the page itself keeps the language the address chose.
  function keepLanguage(element) {
    if (chosen === null || element.localName !== "a" || !element.hasAttribute("href")) return;
    const url = new URL(element.href, location.href);
    if (url.origin !== location.origin || url.pathname !== location.pathname) return;
    if (url.searchParams.get("lang") === language) return;
    url.searchParams.set("lang", language);
    element.setAttribute("href", url.href);
  }

  const watcher = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === "attributes") {
        if (language === "ru" && attributes.includes(record.attributeName)) {
          translateAttributes(record.target);
        }
        keepLanguage(record.target);
      } else if (record.type === "characterData") {
        translatedText.delete(record.target);
        if (language === "ru") translateNode(record.target);
      } else {
        for (const node of record.addedNodes) {
          if (language === "ru") translateNode(node);
          if (node.nodeType === Node.ELEMENT_NODE) {
            keepLanguage(node);
            for (const link of node.querySelectorAll("a[href]")) keepLanguage(link);
          }
        }
      }
    }
  });
  watcher.observe(document.documentElement, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: [...attributes, "href"],
  });
  if (language === "ru") translateNode(document.documentElement);
  window.mcpiTranslate = (text) => (language === "ru" ? inRussian(text) : text);
})();
