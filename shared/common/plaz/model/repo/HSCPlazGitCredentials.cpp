#include "plaz/model/repo/HSCPlazGitCredentials.h"

#include "plaz/HSCPlazConfigMgr.h"
#include "plaz/HSCPlazMgr.h"
#include "plaz/HSCPlazTrust.h"
#include "plaz/model/HSCPlazQStoreModel.h"
#include "plaz/model/repo/HSCPlazGit.h"
#include "support/HPAParamMgr.h"
#include "support/HUTText.h"

#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

namespace {

constexpr const char* boardType = "board";
constexpr std::string_view unreserved = "-._~";
// What a user part of somebody else's may hold beside: the colon, what is encoded already, and plain punctuation.
constexpr std::string_view userPartPunctuation = "-._~:%!$&'()*+,=";

std::string getParam(const char* name) {
    return HPAParamMgr::getParamMgr().getValueAsString(name);
}

/// "https://", "user:token" and "host/path" of "https://user:token@host/path".
struct Url {
    std::string scheme;
    std::string user;
    std::string rest;
    bool hasUser = false;
};

Url split(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return {"", "", url};
    const std::size_t begin = colon + 3;
    const std::size_t end = std::min(url.find('/', begin), url.size());
    const std::size_t at = url.rfind('@', end - 1);
    if (at == std::string::npos || at < begin) return {url.substr(0, begin), "", url.substr(begin)};
    return {url.substr(0, begin), url.substr(begin, at - begin), url.substr(at + 1), true};
}

std::string join(const Url& url) {
    return url.hasUser ? url.scheme + url.user + "@" + url.rest : url.scheme + url.rest;
}

std::string encode(const std::string& text, std::string_view keptPunctuation) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80 && (std::isalnum(code) || keptPunctuation.find(c) != std::string_view::npos)) {
            encoded += c;
            continue;
        }
        encoded += '%';
        encoded += digits[code >> 4];
        encoded += digits[code & 0xF];
    }
    return encoded;
}

bool isEncoded(const std::string& text, std::size_t i) {
    return text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
           std::isxdigit(static_cast<unsigned char>(text[i + 2]));
}

std::string decode(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isEncoded(text, i)) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

HSCPlazGitCredentials getCredentials(const HSCPlazRepoCfgModel& entry) {
    return {entry.getUserId(), entry.getUserToken()};
}

// RATIONALE: a token goes to the repository it was entered for, or to the server of the hub that it was entered for.
// Store URLs come from fetched files, which could otherwise send it anywhere.
HSCPlazGitCredentials fromConfiguration(const std::string& url) {
    const HSCPlazCfgModel* config = HSCPlazMgr::getInstance().getConfigMgr()->getConfigModel();
    if (!config) return {};
    const std::string plain = HSCPlazGitUrl::withoutUserPart(url);
    for (const auto& entry : config->getStoreRepoCfgModels())
        if (HSCPlazGitUrl::withoutUserPart(entry->getUrl()) == plain) return getCredentials(*entry);
    const HSCPlazRepoCfgModel* hub = config->getPlazRepoCfgModel();
    return hub && !hub->getUrl().empty() ? HSCPlazGitCredentials::ofEntry(hub, url) : HSCPlazGitCredentials();
}

} // namespace

HSCPlazGitCredentials HSCPlazGitCredentials::choose(const std::string& storeType, const std::string& url) {
    if (storeType == boardType) {
        HSCPlazGitCredentials own{getParam("plaz.git_user.board_store"), getParam("plaz.git_token.board_store")};
        if (!own.isEmpty()) {
            HSCPlazGit::debugTrace("Git credentials are chosen based on plaz param");
            return own;
        }
    }
    HSCPlazGit::debugTrace("Git credentials are chosen based on plaz configuration");
    return fromConfiguration(url);
}

HSCPlazGitCredentials HSCPlazGitCredentials::ofEntry(const HSCPlazRepoCfgModel* entry, const std::string& url) {
    if (!entry) return {};
    const bool isServed =
        entry->getUrl().empty() || HSCPlazGitUrl::getServer(entry->getUrl()) == HSCPlazGitUrl::getServer(url);
    return isServed ? getCredentials(*entry) : HSCPlazGitCredentials();
}

HSCPlazGitCredentials HSCPlazGitCredentials::inUrl(const std::string& url) {
    if (!HSCPlazGitUrl::isHttp(url)) return {};
    const std::string user = HSCPlazGitUrl::getUserPart(url);
    const std::size_t colon = std::min(user.find(':'), user.size());
    return {decode(user.substr(0, colon)), decode(user.substr(std::min(colon + 1, user.size())))};
}

std::string HSCPlazGitUrl::findRefusal(const std::string& url) {
    if (url.empty()) return "it has no repository URL";
    if (HSCPlazTrust::isSafeUrl(url)) return "";
    return "its repository URL \"" + HSCPlazTrust::maskSecrets(url) + "\" is not safe to give to git";
}

std::string HSCPlazGitUrl::ofStore(const HSCPlazQStoreModel& store) {
    const std::string boards = store.getStoreType() == boardType ? getParam("board.repoURL") : std::string();
    return boards.empty() ? store.getUrl() : boards;
}

std::string HSCPlazGitUrl::ofStoreWithCredentials(const HSCPlazQStoreModel& store) {
    const std::string url = ofStore(store);
    return withCredentials(url, HSCPlazGitCredentials::choose(store.getStoreType(), url));
}

std::string HSCPlazGitUrl::withCredentials(const std::string& url, const HSCPlazGitCredentials& credentials) {
    Url parts = split(url);
    if (credentials.isEmpty() || !isHttp(url)) {
        parts.user = encode(parts.user, userPartPunctuation);
        return join(parts);
    }
    parts.hasUser = true;
    parts.user = encode(credentials.userId, unreserved);
    if (!credentials.token.empty()) parts.user += ":" + encode(credentials.token, unreserved);
    return join(parts);
}

std::string HSCPlazGitUrl::getUserPart(const std::string& url) {
    return split(url).user;
}

std::string HSCPlazGitUrl::withoutUserPart(const std::string& url) {
    const Url parts = split(url);
    return parts.scheme + parts.rest;
}

bool HSCPlazGitUrl::isHttp(const std::string& url) {
    return HUTText::startsIgnoringCase(url, "http://") || isHttps(url);
}

bool HSCPlazGitUrl::isHttps(const std::string& url) {
    return HUTText::startsIgnoringCase(url, "https://");
}

std::string HSCPlazGitUrl::getServer(const std::string& url) {
    const Url parts = split(url);
    return HUTText::lowered(parts.scheme + parts.rest.substr(0, parts.rest.find('/')));
}

std::string HSCPlazGitUrl::normalizeProxy(const std::string& proxy) {
    const std::size_t at = proxy.rfind('@');
    if (at == std::string::npos) return proxy;
    const std::size_t scheme = proxy.rfind("://", at);
    const std::size_t user = scheme == std::string::npos ? 0 : scheme + 3;
    return join({scheme == std::string::npos ? "http://" : proxy.substr(0, user),
                 encode(proxy.substr(user, at - user), userPartPunctuation), proxy.substr(at + 1), true});
}

std::string HSCPlazGitUrl::findProxy(const std::string& output) {
    static constexpr std::string_view key = "Proxy=";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const std::string proxy = normalizeProxy(boost::algorithm::trim_copy(line.substr(at + key.size())));
        if (proxy.empty() || proxy.front() == '-') return "";
        Url parts = split(proxy);
        const std::size_t hostEnd = std::min(parts.rest.find('/'), parts.rest.size());
        const std::size_t colon = parts.rest.rfind(':', hostEnd);
        const std::size_t bracket = parts.rest.rfind(']', hostEnd);
        const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || bracket < colon);
        if (!hasPort) parts.rest.insert(hostEnd, ":8080");
        return join(parts);
    }
    return "";
}
