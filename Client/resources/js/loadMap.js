// Shared code of the map pages: the map itself over Leaflet with a base layer drawn on the page
// (no tiles, no network), the commands sent to the program, address lookup and the call log.
var mapType = 'baidu';
var a= 'zh-CN';

// The page texts come from js/<language>.js; a language without its file falls back to English.
if (typeof MapTexts === 'undefined') {
    var MapTexts = {
        deviceId: "Device ID", deviceName: "Device name", alarmTime: "Alarm time", alarmEvent: "Event",
        pickup: "Handle alarm", preview: "Live preview", deviceInfo: "Device information", longitude: "Longitude",
        latitude: "Latitude", location: "Location", notFound: "Address not found: ", picked: "Picked position"
    };
}

// Every page function the program calls, in order, as [name, arguments...]; read by tests.
var callLog = [];
function logCall(name, args) {
    callLog.push([name].concat(Array.prototype.slice.call(args)));
}

// The program receives a command as a navigation to "Name:field<sep>field..." that it cancels.
// Each command goes through a frame of its own, so that commands sent together all arrive.
function sendCommand(name, fields, separator) {
    var address = name + ':' + fields.map(function (f) { return encodeURIComponent(String(f)); }).join(separator);
    var frame = document.createElement('iframe');
    frame.style.display = 'none';
    frame.src = address;
    document.body.appendChild(frame);
    setTimeout(function () { if (frame.parentNode) frame.parentNode.removeChild(frame); }, 2000);
}

// A labelled graticule painted on canvas: a map that needs no tile server and works at any zoom.
var GraticuleLayer = L.GridLayer.extend({
    createTile: function (coords) {
        var tile = document.createElement('canvas');
        var size = this.getTileSize();
        tile.width = size.x;
        tile.height = size.y;
        var ctx = tile.getContext('2d');
        var shade = (coords.x + coords.y) % 2 === 0 ? '#eef3ea' : '#e6eee2';
        ctx.fillStyle = shade;
        ctx.fillRect(0, 0, size.x, size.y);
        ctx.strokeStyle = '#b9c8b4';
        ctx.lineWidth = 1;
        ctx.strokeRect(0.5, 0.5, size.x, size.y);
        ctx.strokeStyle = '#d5dfd1';
        ctx.beginPath();
        ctx.moveTo(size.x / 2, 0); ctx.lineTo(size.x / 2, size.y);
        ctx.moveTo(0, size.y / 2); ctx.lineTo(size.x, size.y / 2);
        ctx.stroke();
        var corner = this._map.unproject(coords.scaleBy(size), coords.z);
        ctx.fillStyle = '#6f806a';
        ctx.font = '11px sans-serif';
        ctx.fillText(formatDegrees(corner.lat, 'N', 'S') + ' ' + formatDegrees(corner.lng, 'E', 'W'), 4, 14);
        return tile;
    }
});

function formatDegrees(value, positive, negative) {
    var wrapped = value;
    if (positive === 'E') wrapped = ((value + 180) % 360 + 360) % 360 - 180;
    return Math.abs(wrapped).toFixed(4) + '°' + (wrapped >= 0 ? positive : negative);
}

var map = null;
function createMap(elementId, lng, lat, zoom) {
    // The program names a tile server in mapTileSource when the operator's site has one; the
    // graticule stays beneath, where a tile does not come.
    var tiles = typeof mapTileSource !== 'undefined' && mapTileSource && mapTileSource.url ? mapTileSource : null;
    map = L.map(elementId, { zoomControl: true, attributionControl: !!tiles, worldCopyJump: true });
    new GraticuleLayer({ tileSize: 256 }).addTo(map);
    if (tiles) {
        map.attributionControl.setPrefix(false);
        L.tileLayer(tiles.url, { maxZoom: 18, attribution: escapeHtml(tiles.attribution || '') }).addTo(map);
    }
    map.setView([lat, lng], zoom);
    // A page loaded while hidden starts with no size, and the window's resize event does not reach
    // it when only its container changes: follow the container itself.
    if (typeof ResizeObserver !== 'undefined')
        new ResizeObserver(function () { map.invalidateSize(); }).observe(document.getElementById(elementId));
    return map;
}

function isPosition(lng, lat) {
    return typeof lng === 'number' && typeof lat === 'number' && isFinite(lng) && isFinite(lat) &&
        Math.abs(lat) <= 90 && Math.abs(lng) <= 180;
}

// "lon,lat" text, or a name of the bundled gazetteer (whole name first, then the longest name
// it contains). Null when nothing matches.
function findAddress(address) {
    var text = String(address).trim();
    var numbers = text.match(/^(-?\d+(?:\.\d+)?)\s*[,，]\s*(-?\d+(?:\.\d+)?)$/);
    if (numbers) {
        var lng = parseFloat(numbers[1]), lat = parseFloat(numbers[2]);
        return isPosition(lng, lat) ? [lng, lat] : null;
    }
    if (Gazetteer.hasOwnProperty(text)) return Gazetteer[text];
    var best = null;
    for (var name in Gazetteer) {
        if (Gazetteer.hasOwnProperty(name) && text.indexOf(name) >= 0 && (!best || name.length > best.length))
            best = name;
    }
    return best ? Gazetteer[best] : null;
}

// The nearest gazetteer name within about 20 km, for a clicked point (the first listed of equals).
function nearestPlace(lng, lat) {
    var best = null, bestDistance = 0.2;
    for (var name in Gazetteer) {
        if (!Gazetteer.hasOwnProperty(name)) continue;
        var p = Gazetteer[name];
        var d = Math.sqrt((p[0] - lng) * (p[0] - lng) + (p[1] - lat) * (p[1] - lat));
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
        return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
}

var addressMarker = null;
function posByAddr(address) {
    logCall('posByAddr', arguments);
    var found = findAddress(address);
    if (!found) {
        showNote(MapTexts.notFound + address);
        return;
    }
    map.setView([found[1], found[0]], Math.max(map.getZoom(), 12));
    if (addressMarker) map.removeLayer(addressMarker);
    addressMarker = L.circleMarker([found[1], found[0]], { radius: 6, color: '#1b6ac9' }).addTo(map)
        .bindTooltip(escapeHtml(address));
    sendCommand('RmbLastAddr', [address, found[0], found[1]], '@');
}

function InitInfowinSize() {
    logCall('InitInfowinSize', arguments);
    if (map) map.invalidateSize();
}

var noteTimer = null;
function showNote(text) {
    var note = document.getElementById('note');
    if (!note) return;
    note.textContent = text;
    note.style.display = 'block';
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { note.style.display = 'none'; }, 4000);
}

// Reads the device list of js/dev-data.js: an array literal of [lon, lat, 1, 'id', 'name'] entries
// whose texts are single-quoted with backslash escapes. Parsed, never evaluated.
function parseDevList(text) {
    var i = 0, s = String(text);
    function ws() { while (i < s.length && /\s/.test(s[i])) i++; }
    function value() {
        ws();
        if (s[i] === '[') {
            i++;
            var list = [];
            ws();
            if (s[i] === ']') { i++; return list; }
            for (;;) {
                list.push(value());
                ws();
                if (s[i] === ',') { i++; continue; }
                if (s[i] === ']') { i++; return list; }
                throw new Error('bad list at ' + i);
            }
        }
        if (s[i] === "'") {
            var out = '';
            i++;
            while (i < s.length && s[i] !== "'") {
                if (s[i] === '\\' && i + 1 < s.length) {
                    i++;
                    out += s[i] === 'n' ? '\n' : (s[i] === 'r' ? '\r' : s[i]);
                } else {
                    out += s[i];
                }
                i++;
            }
            if (s[i] !== "'") throw new Error('open text');
            i++;
            return out;
        }
        var m = /^-?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?/i.exec(s.slice(i));
        if (!m) throw new Error('bad value at ' + i);
        i += m[0].length;
        return parseFloat(m[0]);
    }
    var result = value();
    return Array.isArray(result) ? result : [];
}
