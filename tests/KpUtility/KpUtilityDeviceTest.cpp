#include "KpUtility/KpCrypto.h"
#include "KpUtility/KpUtility.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

// What the address may be, read apart from the interface query: for every
// interface other than "lo" that has an IPv4 address (the ones the query
// lists), its address from sysfs in uppercase, or all zeros when it has none
// of six bytes (tunnels and the like still answer the hardware query).
std::set<std::string> candidateAddresses() {
    std::set<std::string> candidates;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return candidates;
    }
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || std::string(a->ifa_name) == "lo") {
            continue;
        }
        std::string device = a->ifa_name;
        device = device.substr(0, device.find(':'));  // an alias label belongs to its device
        std::ifstream in("/sys/class/net/" + device + "/address");
        std::string address;
        std::getline(in, address);
        std::transform(address.begin(), address.end(), address.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        candidates.insert(address.size() == 17 ? address : "00:00:00:00:00:00");
    }
    freeifaddrs(list);
    return candidates;
}

TEST(KpUtilityDevice, MacAddressIsAnInterfacesHardwareAddressOrEmpty) {
    const std::string mac = KpUtility::macAddress();
    const std::set<std::string> candidates = candidateAddresses();
    if (candidates.empty()) {
        // Only the loopback interface: nothing to read.
        EXPECT_EQ(mac, "");
        return;
    }
    EXPECT_TRUE(std::regex_match(mac, std::regex("[0-9A-F]{2}(:[0-9A-F]{2}){5}"))) << mac;
    EXPECT_EQ(candidates.count(mac), 1u) << mac;
    EXPECT_EQ(KpUtility::macAddress(), mac);
}

TEST(KpUtilityDevice, IdentifiersAreDigestsOfTheAddress) {
    const std::string mac = KpUtility::macAddress();
    const std::string global = KpUtility::uniqueGlobalDeviceIdentifier();
    EXPECT_EQ(global, KpCrypto::stringMD5(mac));
    EXPECT_TRUE(std::regex_match(global, std::regex("[0-9a-f]{32}"))) << global;
    if (mac.empty()) {
        EXPECT_EQ(global, "d41d8cd98f00b204e9800998ecf8427e");
    }

    // The salt follows the address directly.
    const std::string salted = KpUtility::uniqueDeviceIdentifier("salt");
    EXPECT_EQ(salted, KpCrypto::stringMD5(mac + "salt"));
    EXPECT_NE(salted, global);
    if (mac.empty()) {
        EXPECT_EQ(salted, "ceb20772e0c9d240c75eb26b0e37abee");
    } else {
        EXPECT_NE(salted, KpCrypto::stringMD5("salt" + mac));
    }
    EXPECT_EQ(KpUtility::uniqueDeviceIdentifier(""), global);
}

}  // namespace
